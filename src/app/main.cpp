/*
 * Starts the program. An information request on the command line is answered before any
 * application object exists; otherwise the application is set up, the main window is shown with
 * Form1 pointing at it, and the event loop runs.
 */
#include "main1/main1.h"
#include "platform/unixsignals.h"
#include "program/applicationsetup.h"
#include "program/commandlineinfo.h"
#include "program/errorreport.h"

#include <QApplication>

#include <memory>
#include <optional>

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = AnswerInformationRequest(argc, argv))
        return *status;
    QApplication app(argc, argv);
    SetUpApplication();

    TForm1 window;
    Form1 = &window;
    // Log-out and Ctrl+C close the window the ordinary way, so the settings are saved.
    std::unique_ptr<UnixSignalCloser> signalCloser;
    RunHandler([&] { signalCloser = std::make_unique<UnixSignalCloser>(&window); });
    window.show();
    const int status = app.exec();
    // The signal closer holds the window, so it is destroyed before Form1 is cleared and the
    // window goes.
    signalCloser.reset();
    Form1 = nullptr;
    return status;
}
