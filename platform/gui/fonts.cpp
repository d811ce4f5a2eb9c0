// 宋体, the one font the definitions name, mapped to the face this system has installed.
#include <QFont>

#include "platform/gui/runtime_state.h"

namespace gui::detail {

void InstallFontSubstitutions() {
    // 宋体 is a Windows face; AR PL UMing is the installed face closest to it.
    const QStringList songti{QStringLiteral("AR PL UMing CN")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), songti);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), songti);
}

} // namespace gui::detail
