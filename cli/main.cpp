#include "appsupport.h"
#include "commands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellicor-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLICOR_VERSION));
    Vellicor::installRussianQtTranslation(app);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1 && arguments[1] == QLatin1StringView("check"))
        return runCheck(arguments);
    return runGenerate(arguments);
}
