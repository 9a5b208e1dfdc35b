/*
 * Builds the translated texts shown when a device cannot be opened, each filled with the device
 * name and, where useful, the account or rule path to put in the command.
 */
#include "devices/UDeviceAccess.h"

#include "support/UChemin.h"
#include "support/ULang.h"

#include <cerrno>

using namespace Qt::StringLiterals;

bool IsPermissionError(int systemCode)
{
    return systemCode == EACCES || systemCode == EPERM;
}

QString SerialPermissionMessage(const QString& device)
{
    // Without USER in the environment, the shell variable itself goes into the command, so the
    // user's own shell fills it in when it is pasted.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = u"$USER"_s;
    return Lang()
        .Texte(13540, u"Korv n'a pas le droit d'ouvrir le port série %1. Ajoutez votre compte au "
                      u"groupe dialout : sudo usermod -aG dialout %2, puis fermez la session et "
                      u"ouvrez-en une nouvelle."_s)
        .arg(device, user);
}

QString SerialBusyMessage(const QString& device)
{
    return Lang()
        .Texte(14200, u"Le port série %1 est occupé par un autre programme (peut-être Korv ouvert "
                      u"par un autre compte). Fermez ce programme, puis choisissez OK dans les "
                      u"options."_s)
        .arg(device);
}

QString HidPermissionMessage(const QString& device)
{
    // Both values go in with one arg call, so a percent sign inside the device name is not taken
    // for a placeholder.
    return Lang()
        .Texte(13541, u"Korv n'a pas le droit d'ouvrir la Wiimote (%1). Installez la règle udev "
                      u"livrée avec Korv (TAG+=\"uaccess\") : sudo cp %2 /etc/udev/rules.d/, puis "
                      u"débranchez et rebranchez la Wiimote."_s)
        .arg(device, WiimoteUdevRulePath());
}

QString WiimoteUdevRulePath()
{
    return Join(Join(Chemin().DossierFournis(), u"udev"_s), u"70-korv-wiimote.rules"_s);
}
