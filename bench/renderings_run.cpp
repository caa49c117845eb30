// Makes the page's renderings of the given pictures, as SAVE does for a sheet
// saved as SHEET.jpg, on JOBS threads (0 = one per core).
//   renderings_run JOBS SHEET.jpg PICTURE...
#include "mappage/renderings.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: renderings_run JOBS SHEET.jpg PICTURE...\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    TMapRecs records;
    for (int i = 3; i < argc; ++i) {
        TMapRec record{0, 0, 10, 10, QString::fromLocal8Bit(argv[i]), 820, 620};
        record.AutoPopup = true;
        records += record;
    }
    MapPage::RenderingOptions options;
    options.jobs = std::atoi(argv[1]);
    try {
        MapPage::linkRenderings(QString::fromLocal8Bit(argv[2]), records, options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
