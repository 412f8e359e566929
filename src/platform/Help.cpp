// Help window over QTextBrowser, opened at the page of a topic id.
#include "platform/Help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/Globals.h"

namespace {

// A topic id and the file of its page inside the help folder.
struct TopicPage {
    int id;
    const char *page;
};

// Topic ids the windows pass, and their pages.
constexpr TopicPage kTopicPages[] = {
    {0, "index.html"},
    {110, "frmTrans.html"},
    {118, "frmSequencer.html"},
    {120, "frmInit.html"},
    {130, "frmModels.html"},
    {140, "frmConfig.html"},
    {148, "frmOczqs.html"},
    {164, "frmMcZqs.html"},
    {168, "frmRZqs.html"},
    {169, "frmCalCheck.html"},
    {170, "frmInter.html"},
    {180, "frmMacro.html"},
    {200, "frmHarmgen.html"},
    {210, "frmArb.html"},
    {220, "frmEdit.html"},
    {230, "frmLibrary.html"},
    {235, "frmWaveLibrary.html"},
    {244, "frmDSOmdl.html"},
    {260, "frmMeas.html"},
    {270, "frmHMeas.html"},
    {274, "frmLimitEdit.html"},
    {275, "frmTMeas.html"},
    {285, "graph_setup.html"},
    {290, "frmLogger.html"},
    {295, "frmSetup.html"},
    {325, "frmIEC_Report_setup.html"},
    {340, "frmIEC411Test.html"},
    {358, "frmMil704.html"},
    {359, "frmMS704.html"},
    {360, "frmRTCA.html"},
    {365, "frmDO160Tables.html"},
    {366, "frmAMD24_Tables.html"},
    {370, "frmABD010018Tables.html"},
    {380, "frmABD0100Dips.html"},
    {390, "frmB787_Tables.html"},
    {400, "frmABD_A350Tables.html"},
    {650, "eut_functional.html"},   // the Help button of the EUT verdict question
    {700, "frmGuiSettings.html"},
    {800, "frmTrnstList.html"},
    {900, "frmModulation.html"},
    {910, "frmSelfTest.html"},
};

// Set through HelpSeam; while empty, HelpFolder uses "help" in the program folder.
QString gHelpFolderOverride;
// The window has WA_DeleteOnClose, so closing it deletes it and this pointer then reads null. The
// next call builds a new window.
QPointer<QWidget> gHelpWindow;

// The help window of one window type; reused while it is open.
QTextBrowser *HelpBrowserFor(const QString &windowType)
{
    // The window's object name is the type without its leading ">", which tells window types
    // apart.
    const QString name = windowType.mid(1); // without the ">"
    // An open window of another type is closed and deleted later, then replaced by a new one.
    if (gHelpWindow && gHelpWindow->objectName() != name) {
        gHelpWindow->close();
        gHelpWindow->deleteLater();
        gHelpWindow = nullptr;
    }
    if (!gHelpWindow) {
        auto *window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(name);
        window->setWindowTitle(gProgramTitle + QStringLiteral(" Help"));
        auto *browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("txtHelp"));
        browser->setOpenLinks(true);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        window->resize(640, 480);
        gHelpWindow = window;
    }
    // The browser is found by its object name in whichever window is current.
    return gHelpWindow->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
}

void ShowPage(const QString &windowType, int topicId)
{
    QTextBrowser *browser = HelpBrowserFor(windowType);
    const QString folder = HelpFolder();
    // The search path is the help folder, so relative links inside the pages resolve there.
    browser->setSearchPaths({folder});
    const QString page = HelpPageName(topicId);
    const QString path = QDir(folder).filePath(page);
    // An unknown id or a missing file shows a message naming the id and the escaped folder
    // instead.
    if (!page.isEmpty() && QFileInfo::exists(path)) {
        browser->setSource(QUrl::fromLocalFile(path));
    } else {
        browser->setHtml(QStringLiteral("<p>There is no help page for topic %1 in %2.</p>")
                             .arg(topicId)
                             .arg(folder.toHtmlEscaped()));
    }
    gHelpWindow->show();
    gHelpWindow->raise();
    gHelpWindow->activateWindow();
}

} // namespace

// Only trailing spaces are removed, and letter case must match exactly. Any other text, including
// the empty one, gives no window type.
QString HelpWindowType(const QString &manufacturer)
{
    QString m = manufacturer;
    while (!m.isEmpty() && m.back() == QLatin1Char(' '))
        m.chop(1);
    if (m == QLatin1String("Bellmor"))
        return QStringLiteral(">Vsq2xxx_Window");
    if (m == QLatin1String("Orrelin"))
        return QStringLiteral(">Tarvo_Window");
    if (m == QLatin1String("KD"))
        return QStringLiteral(">EMTarvo_Window");
    return {};
}

// A folder set through HelpSeam wins over the program folder.
QString HelpFolder()
{
    if (!gHelpFolderOverride.isEmpty())
        return gHelpFolderOverride;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

QString HelpPageName(int topicId)
{
    // The table is searched in order, and the first entry with the id gives the page.
    for (const TopicPage &t : kTopicPages) {
        if (t.id == topicId)
            return QString::fromLatin1(t.page);
    }
    return {};
}

// This works the same as OpenHtmlHelp with HH_HELP_CONTEXT.
void ShowHelpTopic(int topicId)
{
    OpenHtmlHelp(HH_HELP_CONTEXT, topicId);
}

void OpenHtmlHelp(int command, int data)
{
    const QString windowType = HelpWindowType(gManufacturer);
    // With no window type, nothing happens and the cursor is left as it was.
    if (windowType.isEmpty())
        return;
    // The wait cursor is restored after every command, including unknown ones, which do nothing.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    switch (command) {
    case HH_HELP_CONTEXT:
        ShowPage(windowType, data);
        break;
    case HH_DISPLAY_TOPIC:
        ShowPage(windowType, 0);
        break;
    // Closing also deletes the window through WA_DeleteOnClose, so helpWindow then returns
    // nullptr.
    case HH_CLOSE_ALL:
        if (gHelpWindow)
            gHelpWindow->close();
        break;
    default:
        break;
    }
    QGuiApplication::restoreOverrideCursor();
}

namespace HelpSeam {

QWidget *helpWindow()
{
    return gHelpWindow;
}

// An empty folder brings back the program folder's "help".
void setHelpFolder(const QString &folder)
{
    gHelpFolderOverride = folder;
}

} // namespace HelpSeam
