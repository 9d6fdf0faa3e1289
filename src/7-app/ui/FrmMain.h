#pragma once

#include <QMainWindow>

class CaptionSkin;
class Navigator;
class QAction;
class QLabel;
class QTextBrowser;
class QToolBar;
class QWidget;

// The hub after login: menus, toolbar, status bar and the background picture.
// Every window it opens is modal; closing it ends the program.
class FrmMain : public QMainWindow
{
    Q_OBJECT
public:
    // Every other window opens through the navigator.
    explicit FrmMain(Navigator& navigator, QWidget* parent = nullptr);

    void setDatePanel(const QString& text);

    // Runs the command of a toolbar key (after reloading the shared settings),
    // as a click on that button does; unknown keys do nothing.
    void runToolbarCommand(const QString& key);

    // After another operator has logged in (切换用户): closes without ending
    // the program, the new main window having taken over.
    void closeForSwitchedOperator();
    // "操作员：Wang（王五）", as the status bar shows the operator logged in.
    static QString operatorText();

    static inline const QString kNoSenderMessage = QStringLiteral(
        "标准信封分为B6号信封、C4号信封、C5号信封、C6号信封、DL号信封、ZL号信封。"
        "在您进行此项操作前请在寄信人档案设置里添加与此项操作相关的寄信人信封类型的档案！");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void buildWorkArea();
    void layoutWorkArea();
    void fitToolbar();

    void fillEnvelope();
    void openSenderProfiles();
    void openBatchPrint();
    void openEnvelopeTypes(); // 信封类型管理
    void openRecipients();
    void openHistory();
    void openHelp();
    void openAbout();
    void openEditionNotes();
    void openMakerSite();
    void changePassword();
    void manageUsers();
    void switchUser();

    Navigator& m_navigator;
    CaptionSkin* m_skin;
    QToolBar* m_toolbar = nullptr;
    QWidget* m_picBox = nullptr;
    QLabel* m_background = nullptr;
    QTextBrowser* m_webPanel = nullptr;
    QTextBrowser* m_smallBrowser = nullptr;
    QLabel* m_panels[3] = {};
    bool m_closing = false;
    bool m_switched = false;
};
