#include "support/Log_.h"
#include "support/Reg_.h"
#include "support/Shortcut_.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <QApplication>
#include <QLocale>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Korv"_s);
    QApplication::setApplicationVersion(QStringLiteral(KORV_VERSION));
    Log(); // a new log for this run; the file stays only when something is logged

    TRegKey reg(u"Software\\Korv\\"_s, CreateSystemRegBackend());
    Lang().SetDossier(Join(Chemin().DossierProgramme(), u"Language\\"_s));
    LoadSettings(reg, QLocale::system().nativeLanguageName(), &CreateProgramShortcuts);

    QMainWindow window;
    window.setWindowTitle(u"Korv"_s);
    window.resize(1024, 700);
    window.show();
    const int result = QApplication::exec();
    SaveSettings(reg);
    Log().Finish();
    return result;
}
