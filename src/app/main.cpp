#include "support/Log_.h"

#include <QApplication>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Korv"_s);
    QApplication::setApplicationVersion(QStringLiteral(KORV_VERSION));
    Log(); // a new log for this run; the file stays only when something is logged

    QMainWindow window;
    window.setWindowTitle(u"Korv"_s);
    window.resize(1024, 700);
    window.show();
    const int result = QApplication::exec();
    Log().Finish();
    return result;
}
