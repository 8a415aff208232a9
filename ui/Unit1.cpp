#include "ui/Unit1.h"

#include "core/access/SecretDigest.h"
#include "core/files/WriteProbe.h"
#include "core/text/DefaultErrorText.h"
#include "ui/Dialogs.h"
#include "ui/FormFont.h"
#include "ui/FormStyle.h"
#include "ui/PageIndex.h"
#include "ui/TextToInt.h"
#include "ui/ToolFilesFolder.h"
#include "ui/find/FindDevicesPage.h"
#include "ui/plan/PlanPage.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <chrono>

namespace
{

// Multicast datagrams of the endpoint must cross the routers of a site's network to reach the devices;
// the system's default of 1 would keep them on the tool's own subnet.
constexpr int MulticastTimeToLive = 32;
// The count of bytes a listed line shows until the test page sends with a count of its own; it matches
// edtNum's initial text, so the page shows what it will use.
constexpr int InitialDisplayByteCount = 53;
// Memo1 takes the received lines at most ten times a second, whatever the pace they come at: each edit lays out
// and paints the lines it brings into view anew, which under a flood costs more than the lines themselves, and
// a list scrolling faster than that cannot be read anyway.
constexpr std::chrono::milliseconds MemoFrame(100);

// The captions whose text stands out from the form's: the lock notice, the server page's headings and the
// received list, which shows more bytes a line in a smaller size.
void SetOwnFonts(Ui::TfrmMain& form)
{
    form.Lb_Mss->setFont(gui::FormFont(21));
    for (QLabel* heading : { form.Label24, form.Label25, form.Label26, form.Label28, form.Label29, form.Label30,
             form.Label32, form.Label33, form.Label34 })
        heading->setFont(gui::FormFont(20, QFont::Bold));
    form.Memo1->setFont(gui::FormFont(12));
}

// The page of ours fills the form's sheet, shown and laid out at once also when the sheet is on view already.
void PlaceOnSheet(QWidget& page, QWidget& sheet)
{
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&page);
    page.show();
    layout->activate();
}

} // namespace

TfrmMain::TfrmMain(gui::Dialogs& dialogs, const gui::LocalInterfaces& localInterfaces, net::EchoProbe& echoProbe,
    const QString& executablePath, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmMain>())
    , dialogs(dialogs)
    , localInterfaces(localInterfaces)
    , echoProbe(echoProbe)
    , executablePath(executablePath)
    , downloads(UDPServer, echoProbe, dialogs)
    , memoFrames(MemoFrame, [this] { guarded(&TfrmMain::appendReceivedLines); })
{
    // Set before the controls are made, so that each takes it as it is built and none is told of a change.
    setFont(gui::FormFont(gui::FormFontPixels));
    ui->setupUi(this);
    SetOwnFonts(*ui);
    // Made after the controls, so that it goes after them when the window is destroyed.
    auto* formStyle = new gui::FormStyle;
    formStyle->setParent(this);
    for (QWidget* styled : std::initializer_list<QWidget*> { ui->edtMM, ui->GroupBox1, ui->GroupBox2 })
        styled->setStyle(formStyle);
    ui->PageControl1->setTabVisible(gui::TestPageIndex, false);
    // The pages' tab bar comes right after Edit3, before the fields of the page on view. The form cannot say so:
    // the tab bar is the page control's focus proxy, and uic would put what follows it after the pages' last field.
    auto* pageTabs = ui->PageControl1->findChild<QTabBar*>();
    QWidget::setTabOrder(ui->Edit3, pageTabs);
    // The page control itself keeps its place after the form's pages and would hand the focus on to its tab bar,
    // so that Tab from a page's last field went round the page and never back to the top bar: only the bar takes it.
    ui->PageControl1->setFocusProxy(nullptr);
    ui->PageControl1->setFocusPolicy(Qt::NoFocus);

    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::BitBtn1Click); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::BitBtn2Click); });
    connect(ui->SpeedButton8, &QToolButton::clicked, this, [this] { guarded(&TfrmMain::SpeedButton8Click); });
    connect(ui->Label4, &gui::DblClickLabel::doubleClicked, this, [this] { guarded(&TfrmMain::Label4DblClick); });
    connect(ui->Label3, &gui::DblClickLabel::doubleClicked, this, [this] { guarded(&TfrmMain::Label3DblClick); });
    connectDevicePage();
    connectServerPage();
    connectTestPage();
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, &TfrmMain::makePageInFront);

    // Key preview: the window sees every key before the focused control, and every press before its target.
    qApp->installEventFilter(this);
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
}

void TfrmMain::guarded(void (TfrmMain::*handler)())
{
    try {
        appendReceivedLines();
        (this->*handler)();
    } catch (const std::exception& error) {
        dialogs.showError(core::DefaultErrorText(QString::fromUtf8(error.what())));
    }
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        guarded(&TfrmMain::FormShow);
}

// Closing ends the program; the endpoint closes on the way and frees the local port. A download that waits
// sends nothing, and every check still running leaves its line in the record.
void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (findPage)
        findPage->stop();
    abandonDownload();
    if (planPage)
        planPage->abandonDownloads();
    downloads.cancelChecks();
    UDPServer.setActive(false);
    QWidget::closeEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Every datagram that reached the PC before an operator's press or key is handled before it, also one
        // that would wait for the endpoint's next delivery: a button or a check box acts on what it already saw.
        UDPServer.deliverQueued();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && FormKeyPress(widget, static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::FormShow()
{
    CurrentDeviceType = protocol::DeviceType::OrdinaryTerminal;
    ui->PageControl1->setCurrentIndex(gui::LockNoticePageIndex);
    ui->edtMM->setFocus();
}

// Enter moves the focus on as Tab does; a focused push button is pressed by Enter instead. sbUpdateIP,
// a skinned button, is no push button in this sense: Enter hands the focus on from it too. In the plan's table
// Enter ends a cell's edit and stays in the table.
bool TfrmMain::FormKeyPress(QWidget* focused, int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (qobject_cast<QPushButton*>(focused) && focused != ui->sbUpdateIP)
        return false;
    if ((planPage && planPage->tableHolds(focused)) || (findPage && findPage->takesEnter(focused)))
        return false;
    focusNextChild();
    return true;
}

void TfrmMain::SpeedButton8Click()
{
    close();
}

void TfrmMain::BitBtn1Click()
{
    if (!core::AccessPassword().matches(ui->edtMM->text())) {
        dialogs.notice(tr("请输入正确的密码！"));
        ui->edtMM->setFocus();
        return;
    }
    UDPServer.setActive(false);
    const int port = gui::TextToInt(ui->Edit3->text());
    UDPServer.setDefaultPort(port);
    UDPServer.ensureOpen();
    UDPServer.setMulticastTimeToLive(MulticastTimeToLive);
    UDPServer.setActive(true);
    ui->Label4->setText(tr("连接"));
    ui->PageControl1->setEnabled(true);
    ui->Lb_Mss->hide();
    ui->PageControl1->setCurrentIndex(gui::DevicePageIndex);
    ui->cmbData->setCurrentIndex(0);
    ExeDirectory = gui::ToolFilesFolder(executablePath);
    downloads.setRecordFolder(ExeDirectory);
    downloads.forgetConfiguredBoxes();
    DisplayByteCount = InitialDisplayByteCount;
    ReceivedCount = 0;
    ui->SpeedButton1->show();
    tryExeFolder();
}

// Unpacked where programs usually go, the tool cannot keep IPSet.Ini and 配置记录.csv beside itself: say so
// before the first change is sent, once a run.
void TfrmMain::tryExeFolder()
{
    if (exeFolderTried)
        return;
    exeFolderTried = true;
    const QString folder = QDir(ExeDirectory).absolutePath();
    if (core::FolderWriteFailure(folder))
        dialogs.notice(gui::UnwritableFolderNotice(folder));
}

// Made before it first paints: currentChanged comes before the page on view is painted.
void TfrmMain::makePageInFront(int index)
{
    if (index == gui::PlanPageIndex)
        sitePlanPage();
    else if (index == gui::FindDevicesPageIndex)
        findDevicesPage();
}

// A sweep and the plan's runs never go at once: each page hears of the other's runs. A sweep reads the plan's rows
// before it starts, so the plan page is there to hear of every sweep; the find page may come after a run began.
gui::PlanPage& TfrmMain::sitePlanPage()
{
    if (planPage)
        return *planPage;
    planPage = new gui::PlanPage(
        { dialogs, downloads, echoProbe, localInterfaces, [this] { return devicePageSettings(); } }, ui->TabSheet5);
    PlaceOnSheet(*planPage, *ui->TabSheet5);
    connect(planPage, &gui::PlanPage::runningChanged, this, [this](bool running) {
        if (findPage)
            findPage->setPlanRunning(running);
    });
    return *planPage;
}

// The find-devices page opens a box on the device page and adds boxes to the plan.
gui::FindDevicesPage& TfrmMain::findDevicesPage()
{
    if (findPage)
        return *findPage;
    findPage = new gui::FindDevicesPage(
        { dialogs, downloads, echoProbe, localInterfaces, [this] { return devicePageSettings(); } },
        [this]() -> const std::vector<core::PlanRow>& { return sitePlanPage().rows(); }, ui->TabSheet6);
    PlaceOnSheet(*findPage, *ui->TabSheet6);
    connect(findPage, &gui::FindDevicesPage::deviceOpened, this, [this](const QString& ip) {
        ui->edtCurrIP->setText(ip);
        ui->PageControl1->setCurrentIndex(gui::DevicePageIndex);
    });
    connect(findPage, &gui::FindDevicesPage::addedToPlan, this, [this](const std::vector<gui::FoundBox>& boxes) {
        sitePlanPage().appendFound(boxes);
        ui->PageControl1->setCurrentIndex(gui::PlanPageIndex);
    });
    connect(findPage, &gui::FindDevicesPage::runningChanged, this, [this](bool running) {
        if (planPage)
            planPage->setSweepRunning(running);
    });
    if (planPage && planPage->running())
        findPage->setPlanRunning(true);
    return *findPage;
}

void TfrmMain::BitBtn2Click()
{
    if (findPage)
        findPage->stop();
    abandonDownload();
    if (planPage)
        planPage->abandonDownloads();
    downloads.forgetConfiguredBoxes();
    UDPServer.setActive(false);
    ui->Label4->setText(tr("断开"));
    ui->PageControl1->setEnabled(false);
    ui->Lb_Mss->show();
}

void TfrmMain::Label4DblClick()
{
    if (core::ServiceCode().matches(ui->edtMM->text()))
        ui->PageControl1->setTabVisible(gui::TestPageIndex, true);
}

void TfrmMain::Label3DblClick()
{
    if (core::ServiceCode().matches(ui->edtMM->text()) && ui->PageControl1->isTabVisible(gui::TestPageIndex))
        ui->LbName->show();
}
