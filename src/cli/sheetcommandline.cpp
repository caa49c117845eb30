/*
 * Turns the sheet tool's argument list into a SheetJob, or into a help, version or usage-error
 * outcome carrying the text to print. The Options constructor declares every option on one
 * QCommandLineParser. Options::parse reports the parser's own errors first, then help, then
 * version, and only then builds the job. Any PictoloomError thrown while building becomes a usage
 * error with its message. The job is built in layers: the window's defaults, then the settings
 * file if one is named, then the choice between the each-folder run and a run of the sources, then
 * every option given, so values from the command line land on top of the file's.
 */
#include "sheetcommandline.h"

#include "ListFiles/extensionrule.h"
#include "error.h"
#include "paths/fileprobe.h"
#include "settings/extrasettings.h"
#include "settings/headerfont.h"
#include "settings/settingsfile.h"
#include "settings/storedcolor.h"
#include "sourcecollector.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>

#include <optional>

namespace {

// The window's numbers are its spin edits' (SpinRanges); these two are the tool's own.
constexpr SpinRange JobsRange{1, 256, 0}; // 0 at first: one thread per core
// Its initial value is printed as the default size in the --header-font help.
constexpr SpinRange HeaderSizeRange{1, 500, UiFonts::HeaderPoints};
// 0 is allowed here and means no row limit; the help text of --rows-per-sheet says so.
constexpr SpinRange RowsRange{0, ExtraRanges::MaxRowsPerSheet, 0};

// --popup names one range for both sides.
static_assert(SpinRanges::PopWidth.minimum == SpinRanges::PopHeight.minimum
              && SpinRanges::PopWidth.maximum == SpinRanges::PopHeight.maximum);

// For the range {1, 25} this gives "1 to 25".
QString rangeText(SpinRange range)
{
    return QStringLiteral("%1 to %2").arg(range.minimum).arg(range.maximum);
}

// "Number of columns, 1 to 25 (8).": what the option sets, its range, and what the window starts with.
QString spinHelp(const char *what, SpinRange range)
{
    // The string-list arg fills %1 and %2 in one pass. The int initial value needs a second arg
    // call, which fills %3.
    return QStringLiteral("%1, %2 (%3).").arg(QString::fromUtf8(what), rangeText(range)).arg(range.initial);
}

// Every validation failure goes through here. Options::parse catches the PictoloomError and
// reports it as a UsageError, so the first bad value stops the build.
[[noreturn]] void refuse(const QString &text)
{
    throw PictoloomError(text);
}

// Shared by every numeric option and by the parts of --popup, --resize, --rows-per-sheet and the
// --header-font size.
int numberIn(const QString &option, const QString &text, SpinRange range)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Bounds are inclusive. toInt fails on an empty string, on non-digits and on values beyond
    // int, and all of these are refused. For example, "0" given to --jobs (1 to 256) is refused,
    // and so is "8px".
    if (!ok || value < range.minimum || value > range.maximum)
        refuse(QStringLiteral("--%1 takes a whole number from %2, not \"%3\"").arg(option, rangeText(range), text));
    return value;
}

class Options
{
public:
    Options()
    {
        // Shown at the top of helpText().
        m_parser.setApplicationDescription(QStringLiteral(
            "Makes an index picture (a contact sheet) of the pictures in SOURCE, and the image-map page\n"
            "SHEET_index.html beside it whose areas open each picture in a pop-up window."));
        // The positional arguments are read later through positionalArguments(), in the order they
        // were given.
        m_parser.addPositionalArgument(QStringLiteral("SOURCE"),
                                       QStringLiteral("Folders (scanned for the extension list) and picture files, "
                                                      "in the order their thumbnails take."),
                                       QStringLiteral("SOURCE..."));
        // The job code enforces the "Required" only when --pdf is absent. With --each-folder it is
        // refused outright.
        add({QStringLiteral("o"), QStringLiteral("output")}, "The index picture to write (JPEG). Required.", "SHEET.jpg");
        add({QStringLiteral("width")}, spinHelp("Width of the index picture in pixels", SpinRanges::Width),
            "N");
        add({QStringLiteral("cols")}, spinHelp("Number of columns", SpinRanges::Cols), "N");
        add({QStringLiteral("space")}, spinHelp("Spacer between thumbnails in pixels", SpinRanges::Spacer),
            "N");
        add({QStringLiteral("sides")}, spinHelp("Side margins in pixels", SpinRanges::Sides), "N");
        add({QStringLiteral("header")}, "Header line above the thumbnails (none).", "TEXT");
        // The first arg fills %1 with the size range and %2 with the family. The second fills %3
        // with the initial point size.
        add({QStringLiteral("header-font")},
            QStringLiteral("Header font: family, then optionally the size in points (%1), \"bold\", "
                           "\"italic\" (%2,%3).")
                .arg(rangeText(HeaderSizeRange), UiFonts::Family)
                .arg(HeaderSizeRange.initial),
            "FAMILY[,SIZE][,bold][,italic]");
        // colour() accepts exactly # followed by six hex digits.
        add({QStringLiteral("background-color")}, "Background colour (#FFFFFF).", "#RRGGBB");
        add({QStringLiteral("background-image")}, "Picture tiled over the background instead of the colour.", "FILE");
        add({QStringLiteral("quality")}, spinHelp("JPEG quality of the index picture", SpinRanges::Quality),
            "N");
        add({QStringLiteral("no-numbers")}, "Draw no numbers on the thumbnails.");
        add({QStringLiteral("default-image")},
            "Picture drawn in place of a file that cannot be read (a built-in placeholder).", "FILE");
        // An empty value is refused in job(). The value, given or default, then goes through
        // ExpandStar.
        add({QStringLiteral("extensions")},
            "Extensions a folder's files must have, matched as the window does; \"*\" for every readable "
            "type (.jpg.jpeg).",
            "LIST");
        add({QStringLiteral("subfolders")}, "Scan the sub-folders of SOURCE folders as well.");
        add({QStringLiteral("popup")},
            QStringLiteral("Size of the pop-up windows of the page, each side %1, or \"auto\" for each "
                           "picture's own size (auto).")
                .arg(rangeText(SpinRanges::PopWidth)),
            "WxH|auto");
        add({QStringLiteral("copy-to")}, "Write a JPEG copy of every picture into DIR; the page links to the copies.",
            "DIR");
        add({QStringLiteral("resize")},
            QStringLiteral("With --copy-to: shrink the copies to at most N pixels a side, %1.")
                .arg(rangeText(SpinRanges::ImageSize)),
            "N");
        add({QStringLiteral("no-map")}, "Write no image-map page.");
        add({QStringLiteral("captions")},
            "A line under each thumbnail: none, the file name, the name without its extension, or the date "
            "the picture was taken (none).",
            "none|name|basename|date");
        add({QStringLiteral("sort")},
            "Order of a folder's pictures: by name or by the date taken, or either reversed (name).",
            "name|name-reversed|date|date-reversed");
        // Any N above 0 also turns paging on in setExtras.
        add({QStringLiteral("rows-per-sheet")},
            QStringLiteral("Split the run into sheets SHEET.jpg, SHEET-2.jpg ... of at most N rows each, %1 "
                           "(0: no limit but the tallest sheet).")
                .arg(rangeText(RowsRange)),
            "N");
        add({QStringLiteral("paging")}, "Split a run too tall for one sheet into several instead of refusing it.");
        add({QStringLiteral("pdf")}, "Also write the sheets as a PDF, one sheet a page; without --output only the PDF.",
            "FILE");
        // Refused unless --pdf is also given.
        add({QStringLiteral("page-size")},
            QStringLiteral("The PDF's pages, margins in millimetres from 0 to %1 (a4,portrait,margin=10).")
                .arg(ExtraRanges::MaxMarginMm),
            "a4|letter[,portrait|landscape][,margin=MM]");
        // Rules out SOURCE, --output and --pdf; see setEachFolder.
        add({QStringLiteral("each-folder")},
            "Instead of SOURCE: a sheet and page for every folder under ROOT that holds pictures, written into "
            "--out-dir with an index.html of them all.",
            "ROOT");
        add({QStringLiteral("out-dir")}, "With --each-folder: the folder the sheets go to (made if missing).", "DIR");
        add({QStringLiteral("force")}, "With --each-folder: make again the sheets that are up to date.");
        // setEachFolder cleans this value and refuses absolute paths and paths that climb above
        // ROOT.
        add({QStringLiteral("only")},
            "With --each-folder: do just this folder, given relative to ROOT (\"\" for ROOT itself), and leave "
            "index.html alone; for spreading a tree over several machines.",
            "FOLDER");
        add({QStringLiteral("settings")}, "Take the defaults from this settings file of the window.", "FILE");
        add({QStringLiteral("jobs")},
            QStringLiteral("Decoding threads, %1 (one per core).").arg(rangeText(JobsRange)), "N");
        add({QStringLiteral("quiet")}, "No progress bar and no loading problems; only errors that end the run.");
        // These add the help and version options that parse() tests for by name.
        m_parser.addHelpOption();
        m_parser.addVersionOption();
    }

    SheetCommandLine parse(const QStringList &arguments)
    {
        SheetCommandLine result;
        // parse() is used rather than process(), so unknown options and missing values come back
        // as errorText instead of ending the program. The parser skips the first list element as
        // the program name.
        if (!m_parser.parse(arguments)) {
            result.outcome = SheetCommandLine::UsageError;
            result.text = m_parser.errorText();
            return result;
        }
        // Help is checked before version and before the job is built. So --help still prints help
        // when other options are invalid.
        if (m_parser.isSet(QStringLiteral("help"))) {
            result.outcome = SheetCommandLine::ShowHelp;
            result.text = m_parser.helpText();
            return result;
        }
        if (m_parser.isSet(QStringLiteral("version"))) {
            result.outcome = SheetCommandLine::ShowVersion;
            result.text = QStringLiteral("pictoloom-sheet " PICTOLOOM_VERSION_STRING);
            return result;
        }
        // Only PictoloomError is turned into a usage error. Other exceptions leave this function.
        // On success only result.job is filled in.
        try {
            result.job = job();
        } catch (const PictoloomError &error) {
            result.outcome = SheetCommandLine::UsageError;
            result.text = error.message();
        }
        return result;
    }

private:
    // A null valueName gives an empty value name, which makes a flag that takes no value.
    void add(const QStringList &names, const QString &description, const char *valueName = nullptr)
    {
        m_parser.addOption(QCommandLineOption(names, description,
                                              valueName ? QString::fromUtf8(valueName) : QString()));
    }

    void add(const QStringList &names, const char *description, const char *valueName = nullptr)
    {
        add(names, QString::fromUtf8(description), valueName);
    }

    bool isSet(const char *name) const { return m_parser.isSet(QString::fromLatin1(name)); }
    // QCommandLineParser returns the last value when an option is repeated. It returns an empty
    // string when the option is not set, because no option here has a default value.
    QString value(const char *name) const { return m_parser.value(QString::fromLatin1(name)); }

    // When the option is absent, target keeps the value from the defaults or the settings file.
    void setNumber(const char *name, SpinRange range, int &target) const
    {
        if (isSet(name))
            target = numberIn(QString::fromLatin1(name), value(name), range);
    }

    // The error message echoes the value as typed, not the absolute form.
    QString existingFile(const char *name) const
    {
        const QString path = absolutePath(value(name));
        if (pathKind(path) != PathKind::File)
            refuse(QStringLiteral("--%1: \"%2\" is not a file").arg(QString::fromLatin1(name), value(name)));
        return path;
    }

    // The order matters. applySettingsFile replaces job.extras wholesale, so setExtras must come
    // after it. Every single option is applied afterwards so that it overrides the file.
    SheetJob job() const
    {
        SheetJob job = defaults();
        if (isSet("settings")) {
            job.settingsPath = existingFile("settings");
            applySettingsFile(job.settingsPath, job);
        }

        // The two kinds of run exclude each other's options. Each setter refuses the options that
        // belong to the other.
        if (isSet("each-folder"))
            setEachFolder(job);
        else
            setSourcesAndOutputs(job);
        setExtras(job);

        SheetOptions &options = job.options;
        setNumber("width", SpinRanges::Width, options.width);
        setNumber("cols", SpinRanges::Cols, options.columns);
        setNumber("space", SpinRanges::Spacer, options.spacer);
        setNumber("sides", SpinRanges::Sides, options.sides);
        // Quality is kept on the job itself, not in options.
        setNumber("quality", SpinRanges::Quality, job.quality);
        setNumber("jobs", JobsRange, options.jobs);
        if (isSet("header"))
            options.header = value("header");
        // Starts from the current font, so a size from the settings file survives unless SIZE is
        // given. Bold and italic are reset, though.
        if (isSet("header-font"))
            options.headerFont = headerFont(value("header-font"), options.headerFont);
        if (isSet("background-color"))
            options.backColor = colour("background-color");
        // The colour is still set; useBackImage chooses the image over it.
        if (isSet("background-image")) {
            options.backImage = existingFile("background-image");
            options.useBackImage = true;
        }
        if (isSet("default-image"))
            options.defaultImage = existingFile("default-image");

        // An empty list is refused outright. Without the option the list is SheetJob's default;
        // applyStored never touches it.
        if (isSet("extensions")) {
            job.extensions = value("extensions");
            if (job.extensions.isEmpty())
                refuse(QStringLiteral("--extensions: the list is empty; use \"*\" for every readable type"));
        }
        job.extensions = ExpandStar(job.extensions);
        // Taken from the command line only; the settings file does not set it.
        job.subFolders = isSet("subfolders");

        ThumbnailSettings &thumbnails = job.thumbnails;
        if (isSet("no-numbers"))
            thumbnails.addNumbers = false;
        if (isSet("popup"))
            setPopup(value("popup"), thumbnails);
        // The folder must already exist; it is not created here.
        if (isSet("copy-to")) {
            thumbnails.saveFolder = absolutePath(value("copy-to"));
            if (pathKind(thumbnails.saveFolder) != PathKind::Folder)
                refuse(QStringLiteral("--copy-to: \"%1\" is not a folder").arg(value("copy-to")));
            thumbnails.copyFiles = true;
        }
        // This must follow the --copy-to block because it tests copyFiles, which that block sets.
        if (isSet("resize")) {
            if (!thumbnails.copyFiles)
                refuse(QStringLiteral("--resize shrinks the copies and needs --copy-to"));
            thumbnails.imageSize = numberIn(QStringLiteral("resize"), value("resize"), SpinRanges::ImageSize);
            thumbnails.doResize = true;
        }
        if (isSet("no-map"))
            job.writeMap = false;
        job.quiet = isSet("quiet");
        return job;
    }

    void setSourcesAndOutputs(SheetJob &job) const
    {
        // Options that only mean something per folder are refused in a run of the sources.
        for (const char *name : {"out-dir", "force", "only"}) {
            if (isSet(name))
                refuse(QStringLiteral("--%1 goes with --each-folder").arg(QString::fromLatin1(name)));
        }
        // Each source is made absolute and kept in the given order. Only a missing path is
        // refused.
        const QStringList sources = m_parser.positionalArguments();
        if (sources.isEmpty())
            refuse(QStringLiteral("no SOURCE given: name at least one folder or picture file"));
        for (const QString &source : sources) {
            const QString path = absolutePath(source);
            if (pathKind(path) == PathKind::Missing)
                refuse(QStringLiteral("SOURCE \"%1\" does not exist").arg(source));
            job.sources.append(path);
        }
        // With --pdf and no --output the run writes only the PDF, and sheetPath stays empty.
        if (isSet("pdf")) {
            job.pdfPath = outputFile("pdf");
            if (!isSet("output"))
                return;
        }
        // An explicit -o "" is refused as well.
        if (!isSet("output") || value("output").isEmpty())
            refuse(QStringLiteral("--output (-o) is required: the index picture to write"));
        job.sheetPath = outputFile("output");
    }

    // A missing file is accepted because it is the file to be written. An empty name and an
    // existing folder are refused.
    QString outputFile(const char *name) const
    {
        if (value(name).isEmpty())
            refuse(QStringLiteral("--%1 needs a file name").arg(QString::fromLatin1(name)));
        const QString path = absolutePath(value(name));
        if (pathKind(path) == PathKind::Folder)
            refuse(QStringLiteral("--%1: \"%2\" is a folder").arg(QString::fromLatin1(name), value(name)));
        return path;
    }

    void setEachFolder(SheetJob &job) const
    {
        // Only the first extra positional argument is named in the message.
        if (!m_parser.positionalArguments().isEmpty())
            refuse(QStringLiteral("--each-folder takes the place of SOURCE: \"%1\" is one too many")
                       .arg(m_parser.positionalArguments().first()));
        for (const char *name : {"output", "pdf"}) {
            if (isSet(name))
                refuse(QStringLiteral("--%1 names one file; with --each-folder the names come from the folders")
                           .arg(QString::fromLatin1(name)));
        }
        EachFolderJob &each = job.eachFolder;
        each.root = absolutePath(value("each-folder"));
        // An empty value is refused before its absolute form is looked at.
        if (value("each-folder").isEmpty() || pathKind(each.root) != PathKind::Folder)
            refuse(QStringLiteral("--each-folder: \"%1\" is not a folder").arg(value("each-folder")));
        if (!isSet("out-dir") || value("out-dir").isEmpty())
            refuse(QStringLiteral("--each-folder needs --out-dir: the folder the sheets go to"));
        each.outDir = absolutePath(value("out-dir"));
        // A missing out-dir passes; per the help text it is made later. Only an existing file is
        // refused.
        if (pathKind(each.outDir) == PathKind::File)
            refuse(QStringLiteral("--out-dir: \"%1\" is a file").arg(value("out-dir")));
        // The check compares the two absolute path strings.
        if (each.outDir == each.root)
            refuse(QStringLiteral("--out-dir must not be the --each-folder folder itself: its sheets would "
                                  "become pictures of it"));
        each.force = isSet("force");
        each.onlyOne = isSet("only");
        if (each.onlyOne) {
            // cleanPath folds "a/./b/" to "a/b". Both "." and "a/.." become ".", which is cleared
            // to the empty string meaning ROOT itself. "../x" keeps its leading ".." and is
            // refused below.
            each.only = QDir::cleanPath(value("only"));
            if (each.only == QLatin1String("."))
                each.only.clear();
            if (each.only.startsWith(QLatin1Char('/')) || each.only.startsWith(QLatin1String("..")))
                refuse(QStringLiteral("--only takes a folder relative to --each-folder, not \"%1\"")
                           .arg(value("only")));
        }
    }

    void setExtras(SheetJob &job) const
    {
        ExtraOptions &extras = job.extras;
        if (isSet("captions"))
            extras.captions = word("captions", captionKindNamed, "none, name, basename or date");
        if (isSet("sort"))
            extras.order = word("sort", scanOrderNamed, "name, name-reversed, date or date-reversed");
        if (isSet("paging"))
            extras.paging = true;
        if (isSet("rows-per-sheet")) {
            extras.rowsPerSheet = numberIn(QStringLiteral("rows-per-sheet"), value("rows-per-sheet"), RowsRange);
            // A positive row limit implies paging. 0 leaves paging as --paging or the settings
            // file left it.
            extras.paging = extras.paging || extras.rowsPerSheet > 0;
        }
        if (isSet("page-size")) {
            if (!isSet("pdf"))
                refuse(QStringLiteral("--page-size sets the pages of --pdf, which is not given"));
            // Parsing starts from the current PDF settings, so parts left out of the text keep
            // their earlier values.
            extras.pdf = pageSettings(value("page-size"), extras.pdf);
        }
        // The sheet options carry their own copy of the caption kind. It is mirrored here after
        // any --captions change.
        job.options.captions = extras.captions;
    }

    template<typename Kind>
    Kind word(const char *name, std::optional<Kind> (*named)(QStringView), const char *choices) const
    {
        // The lookup function returns an empty optional for an unknown word, which is refused with
        // the list of choices.
        const std::optional<Kind> kind = named(value(name));
        if (!kind)
            refuse(QStringLiteral("--%1 takes %2, not \"%3\"")
                       .arg(QString::fromLatin1(name), QString::fromLatin1(choices), value(name)));
        return *kind;
    }

    static PdfPageSettings pageSettings(const QString &text, PdfPageSettings settings)
    {
        const auto bad = [&text] {
            refuse(QStringLiteral("--page-size takes a4|letter[,portrait|landscape][,margin=MM] with MM from 0 to "
                                  "%1, not \"%2\"")
                       .arg(ExtraRanges::MaxMarginMm)
                       .arg(text));
        };
        // The first comma-separated part must name the size. Each later part is an orientation or
        // margin=MM, and a repeated part overrides the earlier one. For example, "a4,landscape"
        // sets a4 and landscape and keeps the earlier margin.
        const QStringList parts = text.split(QLatin1Char(','));
        const std::optional<PdfPageSettings::Size> size = pageSizeNamed(parts.first().trimmed());
        if (!size)
            bad();
        settings.size = *size;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString part = parts.at(i).trimmed();
            if (const auto orientation = orientationNamed(part)) {
                settings.orientation = *orientation;
            } else if (part.startsWith(QLatin1String("margin="))) {
                // mid(7) skips the seven characters of "margin=". The number that remains must lie
                // between 0 and MaxMarginMm inclusive.
                const std::optional<double> margin = marginMmNamed(QStringView(part).mid(7));
                if (!margin || *margin < 0 || *margin > ExtraRanges::MaxMarginMm)
                    bad();
                settings.marginMm = *margin;
            } else {
                // Any other part refuses the whole value.
                bad();
            }
        }
        return settings;
    }

    // What the window starts with before it reads its settings file.
    static SheetJob defaults()
    {
        // A default-constructed StoredSettings and HeaderFontSpec give the values the window
        // starts with.
        SheetJob job;
        applyStored(StoredSettings(), job);
        applyHeaderFont(HeaderFontSpec(), job.options);
        job.options.windowFont = UiFonts::windowFont();
        return job;
    }

    // The window's stored settings replace the defaults; the ranges are its spin edits'.
    static void applySettingsFile(const QString &path, SheetJob &job)
    {
        // Values read from the file are clamped to the window's spin-edit ranges before they are
        // applied.
        applyStored(clampedToSpinRanges(readStoredSettings(path, StoredSettings())), job);
        HeaderFontSpec header;
        // The header font is read from its own section of the same file.
        LoadFont(path, HeaderFontSection, header);
        applyHeaderFont(header, job.options);
        // The extras are replaced as a whole; setExtras applies the command line over them
        // afterwards.
        job.extras = readExtraOptions(path);
        job.options.captions = job.extras.captions;
    }

    static void applyStored(const StoredSettings &stored, SheetJob &job)
    {
        SheetOptions &options = job.options;
        options.width = stored.width;
        options.columns = stored.cols;
        options.spacer = stored.spacer;
        options.sides = stored.sides;
        options.backColor = StoredColor::toColor(stored.backColor, QGuiApplication::palette());
        // A stored background image is used only if it is a file now. Otherwise useBackImage is
        // false and the colour is drawn.
        options.useBackImage = stored.useBack && pathKind(absolutePath(stored.backImage)) == PathKind::File;
        if (options.useBackImage)
            options.backImage = absolutePath(stored.backImage);
        // A default image that is not there leaves the built-in one in place.
        if (!stored.defaultImage.isEmpty() && pathKind(absolutePath(stored.defaultImage)) == PathKind::File)
            options.defaultImage = absolutePath(stored.defaultImage);
        job.quality = stored.quality;
        job.writeMap = stored.map;
        job.thumbnails.addNumbers = stored.numbers;
        // Stored pop-up sizes apply until --popup overrides them.
        job.thumbnails.popWidth = stored.popWidth;
        job.thumbnails.popHeight = stored.popHeight;
    }

    static void applyHeaderFont(const HeaderFontSpec &header, SheetOptions &options)
    {
        options.headerFont = toQFont(header);
        // The header colour comes from the spec and the application palette.
        options.headerColor = headerFontColor(header, QGuiApplication::palette());
    }

    static QFont headerFont(const QString &text, QFont font)
    {
        const QStringList parts = text.split(QLatin1Char(','));
        // The family is the text before the first comma and must not be empty.
        const QString family = parts.first().trimmed();
        if (family.isEmpty())
            refuse(QStringLiteral("--header-font: the font family is missing in \"%1\"").arg(text));
        font.setFamilies({family});
        font.setBold(false);
        font.setItalic(false);
        // For example, "Serif,14,bold" gives family Serif, 14 points and bold. The parts after the
        // family may come in any order, and a repeated size overrides the earlier one.
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString part = parts.at(i).trimmed();
            if (part.compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0)
                font.setBold(true);
            else if (part.compare(QLatin1String("italic"), Qt::CaseInsensitive) == 0)
                font.setItalic(true);
            else if (!part.isEmpty() && part.at(0).isDigit())
                font.setPointSize(numberIn(QStringLiteral("header-font"), part, HeaderSizeRange));
            else
                refuse(QStringLiteral("--header-font takes FAMILY[,SIZE][,bold][,italic] with SIZE from %1 "
                                      "points, not \"%2\"")
                           .arg(rangeText(HeaderSizeRange), text));
        }
        return font;
    }

    QColor colour(const char *name) const
    {
        // The static regex is compiled once. It is anchored, so "#abc" and "#1234567" are refused
        // even where QColor could read them.
        static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
        if (!hex.match(value(name)).hasMatch())
            refuse(QStringLiteral("--%1 takes a colour as #RRGGBB, not \"%2\"").arg(QString::fromLatin1(name), value(name)));
        return QColor::fromString(value(name));
    }

    static void setPopup(const QString &text, ThumbnailSettings &thumbnails)
    {
        // The match is exact and case-sensitive; "Auto" goes on to the WxH parsing.
        if (text == QLatin1String("auto")) {
            thumbnails.autoDisplay = true;
            return;
        }
        // Only a lowercase x splits the value. "640x480" gives 640 by 480, while "640X480" is a
        // single part and is refused.
        const QStringList sides = text.split(QLatin1Char('x'));
        if (sides.size() != 2)
            refuse(QStringLiteral("--popup takes WxH with each side from %1, or \"auto\", not \"%2\"")
                       .arg(rangeText(SpinRanges::PopWidth), text));
        // Both sides are checked against their ranges. The static_assert above makes those ranges
        // equal, which lets the message print one range.
        thumbnails.popWidth = numberIn(QStringLiteral("popup"), sides.at(0), SpinRanges::PopWidth);
        thumbnails.popHeight = numberIn(QStringLiteral("popup"), sides.at(1), SpinRanges::PopHeight);
        // An explicit size turns off auto sizing, which may have come from the settings file.
        thumbnails.autoDisplay = false;
    }

    // All the helpers read this parser's state, so they are only meaningful after a successful
    // parse.
    QCommandLineParser m_parser;
};

} // namespace

// A fresh Options is built on each call, so no parser state carries over between calls.
SheetCommandLine parseSheetCommandLine(const QStringList &arguments)
{
    return Options().parse(arguments);
}
