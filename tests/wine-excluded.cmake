# The tests a Windows build does not run under Wine, with the reason of each. Everything else of
# the test programs runs there as on Linux.

set(lapz_sim "starts lapz-sim, which needs a pseudo-terminal; the Windows COM-port heat stands for it")
korv_wine_excluded(korv_devices_tests "LapZPty.*" "${lapz_sim}")
korv_wine_excluded(korv_heat_tests "HeatFaultPty.*" "${lapz_sim}")
korv_wine_excluded(korv_crash_tests "*" "kills lapz-sim's heats with SIGKILL; the journal locks are tried by WindowsLocks")
korv_wine_excluded(korv_racenight_test "*" "${lapz_sim}")
korv_wine_excluded(korv_live_browser_tests "*" "drives Debian's Chromium beside a heat fed by lapz-sim")

korv_wine_excluded(korv_support_tests "ShortcutTest.*"
    "desktop entries are the Linux desktop's; on Windows the installer makes the shortcuts")
korv_wine_excluded(korv_support_tests "DesktopEntry.*"
    "desktop entries are the Linux desktop's; on Windows the installer makes the shortcuts")
korv_wine_excluded(korv_model_tests "CourseFile.FaultSaveThroughASymbolicLinkKeepsTheLink"
    "QFile::link makes a shell shortcut on Windows, not a symbolic link")
korv_wine_excluded(korv_detection_tests "VideoFileSource.*"
    "Wine's Media Foundation decodes no MJPEG recording")
korv_wine_excluded(korv_shell_tests "SplashPicture.FlameFrameIsSavedAsPng"
    "counts flame pixels over letters drawn in Wine's fonts, which are smaller")
korv_wine_excluded(korv_live_tests "LiveApi.ServeAnswersTheSameOverHttp"
    "stops korv-cli serve with SIGTERM, which Windows does not have")
korv_wine_excluded(korv_live_tests "LiveApi.LiveServeFollowsTheRaceFileRewrittenOnTheDisk"
    "stops korv-cli serve with SIGTERM, which Windows does not have")
korv_wine_excluded(korv_live_tests "LiveApi.LiveServeInstalledReadsThePageTextsFromTheSharedFiles"
    "lays korv-cli out as the Debian package does (usr/bin, usr/share/korv); on Windows the shipped files sit beside the program, with its DLLs")
korv_wine_excluded(korv_live_tests "LiveServeur.LiveServerOutlivesACrowdOfClients"
    "300 WebSockets opened at once do not all complete under Wine within the test's time; the 2000 sequential visits run")
korv_wine_excluded(korv_heat_tests "WindowsComPortHeat.*"
    "needs lapz-sim on a COM port: run by the test WindowsComPortHeat through scripts/wine-com-test")
korv_wine_excluded(korv_shell_gui_tests "SplashWindowTest.OwnBackgroundFirstThenFireAboveTheTitleThenItClosesByTheClock"
    "counts flame pixels over letters drawn in Wine's fonts, which are smaller")
korv_wine_excluded(korv_practice_window_tests "LapRecordVideo.*"
    "Wine's Media Foundation decodes no MJPEG recording")
korv_wine_excluded(korv_heat_window_tests "HeatWindow.PrintingAFinishedRoundPrintsBothTables"
    "answers Qt's own print dialog and reads the PDF with pdftotext; Windows shows its own dialog")
korv_wine_excluded(korv_programme_test "ProgrammeTest.TheUpdateCheckTrustsTheAnchorOfTheBuildNeverTheSettings"
    "writes an older settings file of a fresh home; on Windows the settings are the registry's")
korv_wine_excluded(korv_practice_window_tests "LapRecordLapZWindow.LapsComeFromTheReceiversTimes" "${lapz_sim}")
korv_wine_excluded(korv_practice_window_tests "TrainingWindow.TimesTheReceiversPassagesAndStopsItWhenClosed" "${lapz_sim}")
korv_wine_excluded(korv_heat_window_tests "HeatWindow.ARealHeatWithLapZEqualsTheReplayOfItsPassages" "${lapz_sim}")
korv_wine_excluded(korv_practice_window_tests "LapRecordLapZWindow.ALineIsHighEnoughForAccentsAndDescenders"
    "Windows' offscreen platform measures letters with FreeType, not as the system's own windows do")
korv_wine_excluded(korv_track_window_tests "TrackWindowTest.SavedPicturesAreTheFormatTheirNameSays"
    "reads the pictures with Debian's ImageMagick, which a Windows program cannot start")
korv_wine_excluded(korv_track_window_tests "TrackWindowTest.PrintFillsThePageWidthKeepingTheProportions"
    "reads the PDF with Debian's pdftoppm, which a Windows program cannot start")
set(script_installer "its stand-in installer is a shell script, which Windows does not start")
korv_wine_excluded(korv_shell_tests "UpdateCheckTest.SignedNewerInstallerIsVerifiedInAPrivateFolderAndStarts" "${script_installer}")
korv_wine_excluded(korv_shell_tests "UpdateCheckTest.TheFolderOfAStartedInstallerGoesAtTheNextStartAndNoOtherFolder" "${script_installer}")
korv_wine_excluded(korv_shell_gui_tests "AboutWindowTest.AcceptedCloseHandsTheVerifiedInstallerOverToBeStarted" "${script_installer}")
korv_wine_excluded(korv_shell_tests "UpdateCheckTest.AVerifiedPackageGoesToTheSystemsPackageInstaller"
    "hands a Debian package to pkexec and apt-get, which Windows does not have")
korv_wine_excluded(korv_devices_tests "DeviceHubPty.*" "${lapz_sim}")
korv_wine_excluded(korv_programme_test "ProgrammeTest.HubOpensTheReceiverAtStartAndKeepsIdReadsAfterOptionsOk" "${lapz_sim}")
