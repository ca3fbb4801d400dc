#pragma once
// The launcher's debug e-mail: what is sent, where, and the summary the user confirms.
#include "launcher/core/LauncherLanguage.h"
#include "launcher/core/LauncherSettings.h"
#include "platform/net/MailMessage.h"
#include "platform/net/NetClient.h"

#include <QString>

namespace zelvane::launcher {

inline const QString kDebugMailSubject = QStringLiteral("Module de lancement debug infos");

// Empty when the settings allow sending; otherwise the message that says what is missing, in the
// language of `texts` (French without a library).
QString DebugMailProblem(const TDebugMailSettings& settings, const TLauncherTexts& texts = TLauncherTexts());

// The message: subject, sender and recipient of the settings, and "zelvane.txt" and "zelvane.dat"
// of `folder` attached, each only when it exists.
net::TMailMessage BuildDebugMail(const TDebugMailSettings& settings, const QString& folder);

// What the user sees before the mail goes.
QString DebugMailSummary(const TDebugMailSettings& settings, const net::TMailMessage& message,
                         const TLauncherTexts& texts = TLauncherTexts());

net::TSmtpSettings SmtpSettingsOf(const TDebugMailSettings& settings);

} // namespace zelvane::launcher
