#pragma once

#include <QString>

class QObject;

// Every message box of the program goes through MessageBox, so a test can
// answer it and read exactly which text, caption, icon and buttons were shown.
enum class MsgIcon
{
    None,
    Information,
    Question,
    Warning,
    Critical
};
enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class MsgAnswer
{
    Ok,
    Cancel,
    Yes,
    No
};

// The caption of the program's own notices and questions.
inline const QString kProgramCaption = QStringLiteral("鹭岚软件提示");

struct MessageShown
{
    QString text;
    QString caption;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    // The button Enter presses; Ok for a notice, otherwise the first of Yes/Ok.
    // A question whose Yes throws something away names No (or Cancel) here.
    MsgAnswer defaultAnswer = MsgAnswer::Yes;
    // Texts in the place of 是/否 where the answers need naming
    // ("加入选中的 3 个"); empty keeps 是/否.
    QString yesText{};
    QString noText{};
};

class MessageBoxBackend
{
public:
    virtual ~MessageBoxBackend() = default;
    virtual MsgAnswer show(QObject* parent, const MessageShown& message) = 0;
};

class MessageBox
{
public:
    static MsgAnswer show(QObject* parent, const QString& text, const QString& caption,
                          MsgIcon icon = MsgIcon::Information, MsgButtons buttons = MsgButtons::Ok);
    // Notice with the information icon; caption "提示" unless given.
    static void information(QObject* parent, const QString& text,
                            const QString& caption = QStringLiteral("提示"));
    // Error with the information icon, as the program's errors carry it.
    static void error(QObject* parent, const QString& text,
                      const QString& caption = QStringLiteral("错误提示"));
    // Yes/No question with the question icon; true for Yes.
    static bool question(QObject* parent, const QString& text,
                         const QString& caption = QStringLiteral("询问"));
    // A question whose Yes throws something away: Enter answers No.
    static bool questionDefaultNo(QObject* parent, const QString& text,
                                  const QString& caption = QStringLiteral("询问"),
                                  MsgIcon icon = MsgIcon::Question);
    // Any box, with every field of MessageShown.
    static MsgAnswer show(QObject* parent, const MessageShown& message);

    // The backend is not owned; nullptr restores the default (which only logs
    // until the window library installs the real one).
    static void setBackend(MessageBoxBackend* backend);
    static MessageBoxBackend* backend();
};
