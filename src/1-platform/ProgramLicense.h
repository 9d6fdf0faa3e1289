#pragma once

#include <QString>

// The licence the programs are published under (LICENSE at the top of the
// source), as the about window and --version name it.
namespace ProgramLicense {
inline const QString kName = QStringLiteral("MIT");
inline const QString kCopyright =
    QStringLiteral("Copyright (c) 2026 The envelope-printer developers");
inline const QString kSummary =
    QStringLiteral("本软件按 MIT 许可证发布：可自由使用、复制、修改和分发，不提供任何担保。");
} // namespace ProgramLicense
