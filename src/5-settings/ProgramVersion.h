#pragma once

#include <QString>

// The program's version as captions show it: major "." minor, with the
// revision written directly after the minor number when it is not 0
// (1.8 revision 4 reads "1.84").
namespace ProgramVersion {
QString shortText(const QString& version = QStringLiteral(QEL_VERSION));
inline const QString kProductTitle = QStringLiteral("欢迎使用鹭岚信封打印软件免费版");
} // namespace ProgramVersion
