/*
 * Builds the main window's menu bar, the order grid's pop-up menu and its top toolbar, and ties
 * each entry to what it does. Every menu, item and separator is stored in a member and given that
 * member's name as its object name, so it can be found again by name. An item does one of three
 * things: it opens a single-instance window through open; it sets the shared report selector and
 * opens a report window through openReport; or it calls one of the window's own handlers. The
 * toolbar is built from a fixed table, and all its clicks go to one handler. toolbarButton finds a
 * button again by 1-based position or by the key kept in its data.
 */
#include "main/frmMain.h"

#include "app/changePwd.h"
#include "app/forms.h"
#include "app/frmNetSet.h"
#include "app/frmabout.h"
#include "app/from1.h"
#include "app/module1.h"
#include "calls/frmzxjl.h"
#include "customers/SetAddress.h"
#include "cylinders/frmGPadd.h"
#include "cylinders/frmGPalert.h"
#include "cylinders/frmGPsearch.h"
#include "cylinders/frmGpquery.h"
#include "delivery/Paidan.h"
#include "delivery/Paidan_PL.h"
#include "delivery/backstore.h"
#include "delivery/frmPrtRep.h"
#include "delivery/plprint.h"
#include "goods/category.h"
#include "goods/frmGYS.h"
#include "goods/frmGysAdd.h"
#include "goods/productmgr.h"
#include "main/menubarfit.h"
#include "reports/RepPQTJ.h"
#include "reports/RepTDMX.h"
#include "reports/RepYYDS.h"
#include "reports/Repqtchar.h"
#include "reports/repAlert.h"
#include "reports/repCSP.h"
#include "reports/repKC.h"
#include "reports/repKH.h"
#include "reports/repSZMXB.h"
#include "reports/repSalMx.h"
#include "reports/repTCMX.h"
#include "reports/repXJPHB.h"
#include "reports/repkhQTMX.h"
#include "reports/repsal.h"
#include "reports/repywyXJ.h"
#include "setup/CompanySet.h"
#include "setup/frmPQ.h"
#include "setup/frmYWY.h"
#include "setup/frmbackup.h"
#include "setup/inpordat.h"
#include "setup/sysOther.h"
#include "sms/SMSCZ.h"
#include "sms/SMSSet.h"
#include "sms/SMSeditpas.h"
#include "sms/SMSsend.h"
#include "tickets/frmDS.h"
#include "tickets/frmSPquery.h"
#include "tickets/frmchar.h"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace {

// Adds a top-level entry to the bar and gives both the menu and its menu action the same object
// name, so either one can be found by the name passed in.
QMenu* topMenu(QMenuBar* bar, const char* name, const QString& caption)
{
    auto* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    // The rights step disables a whole menu through its action.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

// Appends a plain item. Every call here passes the name of the member that stores the result, so
// the object name and the member name always match.
QAction* item(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Separators are named as well, so each one is a named action of its menu, like the items around
// it.
QAction* separator(QMenu* menu, const char* name)
{
    QAction* action = menu->addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Windows open modeless on their single instance; an open one is only
// brought forward.
template <class T>
void open()
{
    app::forms::show<T>();
}

// The report windows read the variant once, when they load.
template <class T>
void openReport(const char* variant)
{
    // Written before show, since the window reads the selector only while it loads.
    app::shared().ReportSelector = QString::fromLatin1(variant);
    app::forms::show<T>();
}

} // namespace

// Each menu's items are added first and connected after, menu by menu. The &-letter in each
// caption gives its top menu an Alt key, e.g. Alt+F for the first.
void frmMain::buildMenuBar()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    // Connects an item's triggered signal with this window as context, so the connection ends when
    // the window is destroyed. The handler is either a pointer to an open instantiation or a
    // lambda taking no arguments, and the checked flag that triggered carries is dropped.
    auto on = [this](QAction* action, auto&& handler) { connect(action, &QAction::triggered, this, handler); };

    mnuFile = topMenu(bar, "mnuFile", QStringLiteral("数据管理【&F】"));
    mnuInportdata = item(mnuFile, "mnuInportdata", QStringLiteral("导入数据"));
    mnuExpExcel = item(mnuFile, "mnuExpExcel", QStringLiteral("导出到Excel"));
    sdfffff = separator(mnuFile, "sdfffff");
    mnubackup = item(mnuFile, "mnubackup", QStringLiteral("备份数据库"));
    mnuRepar = item(mnuFile, "mnuRepar", QStringLiteral("压缩修复数据库"));
    ffffffsdfasdf = separator(mnuFile, "ffffffsdfasdf");
    mnuchangepwd = item(mnuFile, "mnuchangepwd", QStringLiteral("更改密码"));
    // Window-opening items pass a plain function pointer, since opening needs no state of this
    // window. Lambdas capture this only where a member handler runs.
    on(mnuInportdata, &open<inpordat>);
    on(mnuExpExcel, [this] { Exporttoexcel(); });
    on(mnubackup, &open<frmbackup>);
    on(mnuRepar, [this] { mnuRepar_Click(); });
    on(mnuchangepwd, &open<changePwd>);

    mnuJBZL = topMenu(bar, "mnuJBZL", QStringLiteral("初始设置【&J】"));
    mnucategory = item(mnuJBZL, "mnucategory", QStringLiteral("商品分类设置"));
    mnuSP = item(mnuJBZL, "mnuSP", QStringLiteral("销售商品设置"));
    mnuYWY = item(mnuJBZL, "mnuYWY", QStringLiteral("员工设置"));
    dffff5645 = separator(mnuJBZL, "dffff5645");
    mnuaddress = item(mnuJBZL, "mnuaddress", QStringLiteral("批量调价"));
    mnuPQ = item(mnuJBZL, "mnuPQ", QStringLiteral("片区设置"));
    mnuWorkModel = item(mnuJBZL, "mnuWorkModel", QStringLiteral("工作模式设置"));
    fffffffff = separator(mnuJBZL, "fffffffff");
    frmusermanage = item(mnuJBZL, "frmusermanage", QStringLiteral("操作员权限设置"));
    nmuuserset = item(mnuJBZL, "nmuuserset", QStringLiteral("打印信息设置"));
    mnurecord = item(mnuJBZL, "mnurecord", QStringLiteral("录音及外线设置"));
    on(mnucategory, &open<category>);
    on(mnuSP, &open<productmgr>);
    on(mnuYWY, &open<frmYWY>);
    on(mnuaddress, &open<SetAddress>);
    on(mnuPQ, &open<frmPQ>);
    on(mnuWorkModel, &open<frmNetSet>);
    on(frmusermanage, &open<from1>);
    on(nmuuserset, &open<CompanySet>);
    on(mnurecord, &open<sysOther>);

    mnu888 = topMenu(bar, "mnu888", QStringLiteral("客户管理【&C】"));
    mnuAddKH = item(mnu888, "mnuAddKH", QStringLiteral("增加客户资料"));
    mnuCust = item(mnu888, "mnuCust", QStringLiteral("客户资料列表"));
    mnuLDKH = item(mnu888, "mnuLDKH", QStringLiteral("来电客户"));
    mnuzx = item(mnu888, "mnuzx", QStringLiteral("客户咨询报表"));
    on(mnuAddKH, [this] { mnuAddKH_Click(); });
    on(mnuCust, &open<repKH>);
    on(mnuLDKH, [this] { mnuLDKH_Click(); });
    on(mnuzx, &open<frmzxjl>);

    mnuYWGL = topMenu(bar, "mnuYWGL", QStringLiteral("配送管理【&Y】"));
    mnupaidanfff = item(mnuYWGL, "mnupaidanfff", QStringLiteral("派单"));
    // Menu shortcuts fire without the menu being opened, so Ctrl+D here and Ctrl+H below act
    // straight from the keyboard while the window is active.
    mnupaidanfff->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    mnusk = item(mnuYWGL, "mnusk", QStringLiteral("回单"));
    mnusk->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    rterter = separator(mnuYWGL, "rterter");
    mnubackstor = item(mnuYWGL, "mnubackstor", QStringLiteral("销售退货"));
    ffffsfsafsaf = item(mnuYWGL, "ffffsfsafsaf", QStringLiteral("退单查询"));
    exportsaleeeeereee = item(mnuYWGL, "exportsaleeeeereee", QStringLiteral("导出销售列表"));
    // These two run what the pop-up items of the same captions run.
    on(mnupaidanfff, &open<Paidan>);
    on(mnusk, [this] { mnusk_Click(); });
    on(mnubackstor, &open<backstore>);
    on(ffffsfsafsaf, &open<RepTDMX>);
    on(exportsaleeeeereee, [this] { exportsaleeee_Click(); });

    ddd = topMenu(bar, "ddd", QStringLiteral("库存管理【&K】"));
    mnuJH = item(ddd, "mnuJH", QStringLiteral("开进货单"));
    dddtreertwer = separator(ddd, "dddtreertwer");
    mnuaddgys = item(ddd, "mnuaddgys", QStringLiteral("增加供应商资料"));
    mnuGYS = item(ddd, "mnuGYS", QStringLiteral("供应商资料列表"));
    mnu7890 = separator(ddd, "mnu7890");
    mnukcl = item(ddd, "mnukcl", QStringLiteral("当前库存量报表"));
    mnucktjb = item(ddd, "mnucktjb", QStringLiteral("出库统计表"));
    mnurkcjb = item(ddd, "mnurkcjb", QStringLiteral("入库统计表"));
    mnurkmxb = item(ddd, "mnurkmxb", QStringLiteral("入库明细表"));
    on(mnuJH, [this] { mnuJH_Click(); });
    on(mnuaddgys, &open<frmGysAdd>);
    on(mnuGYS, &open<frmGYS>);
    // The four stock items open the same repKC window and differ only in the selector string each
    // one passes.
    on(mnukcl, [] { openReport<repKC>("6"); });
    on(mnucktjb, [] { openReport<repKC>("7"); });
    on(mnurkcjb, [] { openReport<repKC>("8"); });
    on(mnurkmxb, [] { openReport<repKC>("9"); });

    mnuGPGL = topMenu(bar, "mnuGPGL", QStringLiteral("钢瓶管理【&G】"));
    mnuGPJD = item(mnuGPGL, "mnuGPJD", QStringLiteral("钢瓶建档"));
    gpquery = item(mnuGPGL, "gpquery", QStringLiteral("钢瓶查询"));
    mnugpsearch = item(mnuGPGL, "mnugpsearch", QStringLiteral("钢瓶号查询"));
    mnugpsearch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    on(mnuGPJD, &open<frmGPadd>);
    on(gpquery, &open<frmGpquery>);
    on(mnugpsearch, &open<frmGPsearch>);

    jhdsfasdfasfd = topMenu(bar, "jhdsfasdfasfd", QStringLiteral("提醒管理【&T】"));
    mnuyyds = item(jhdsfasdfasfd, "mnuyyds", QStringLiteral("预约配送"));
    mnuyunji = item(jhdsfasdfasfd, "mnuyunji", QStringLiteral("月结客户提醒报表"));
    mnuyunqie = item(jhdsfasdfasfd, "mnuyunqie", QStringLiteral("逾期未订气客户提醒报表"));
    mnuGPTX = item(jhdsfasdfasfd, "mnuGPTX", QStringLiteral("钢瓶提醒"));
    on(mnuyyds, &open<RepYYDS>);
    // Both reminder reports share repAlert and are told apart only by the selector string.
    on(mnuyunji, [] { openReport<repAlert>("10"); });
    on(mnuyunqie, [] { openReport<repAlert>("11"); });
    on(mnuGPTX, &open<frmGPalert>);  // leaves the report selector as it is

    dd = topMenu(bar, "dd", QStringLiteral("气票管理【&S】"));
    mnuDS = item(dd, "mnuDS", QStringLiteral("充气票"));
    SPquery = item(dd, "SPquery", QStringLiteral("气票查询"));
    mnuicspbp = item(dd, "mnuicspbp", QStringLiteral("充票统计报表"));
    on(mnuDS, &open<frmDS>);
    on(SPquery, &open<frmSPquery>);
    on(mnuicspbp, &open<repCSP>);

    mnuTJBB = topMenu(bar, "mnuTJBB", QStringLiteral("财务报表【&P】"));
    mnusalMX = item(mnuTJBB, "mnusalMX", QStringLiteral("销售明细表(生成各类对帐表)"));
    mnupsjyw = item(mnuTJBB, "mnupsjyw", QStringLiteral("业务员提成报表"));
    erereee = separator(mnuTJBB, "erereee");
    mnuSZMXB = item(mnuTJBB, "mnuSZMXB", QStringLiteral("收支明细表(除销售)"));
    mnuXJPHB = item(mnuTJBB, "mnuXJPHB", QStringLiteral("现金收支利润平衡表"));
    mnuSalrep = separator(mnuTJBB, "mnuSalrep");
    mnuyear = item(mnuTJBB, "mnuyear", QStringLiteral("按年份统计"));
    mnuMonth = item(mnuTJBB, "mnuMonth", QStringLiteral("按月份统计"));
    mnuDay = item(mnuTJBB, "mnuDay", QStringLiteral("按每日统计"));
    mnuYWYTJ = item(mnuTJBB, "mnuYWYTJ", QStringLiteral("按配送员统计"));
    mnuProduct = item(mnuTJBB, "mnuProduct", QStringLiteral("按产品统计(产品利润统计)"));
    mnuskfs = item(mnuTJBB, "mnuskfs", QStringLiteral("按收款方式统计"));
    mnuCusttj = item(mnuTJBB, "mnuCusttj", QStringLiteral("按客户统计"));
    mnuRepPQTJ = item(mnuTJBB, "mnuRepPQTJ", QStringLiteral("按片区销售统计"));
    ssss3253545646 = separator(mnuTJBB, "ssss3253545646");
    erwerwerwr = item(mnuTJBB, "erwerwerwr", QStringLiteral("其它费用录入"));
    ederwerwerwer = item(mnuTJBB, "ederwerwerwer", QStringLiteral("其它费用报表"));
    asfdasdfasdf = separator(mnuTJBB, "asfdasdfasdf");
    mnukhqtmx = item(mnuTJBB, "mnukhqtmx", QStringLiteral("客户欠瓶明细表"));
    mnujyzk = item(mnuTJBB, "mnujyzk", QStringLiteral("配送员检测统计表"));
    hhhhhh = separator(mnuTJBB, "hhhhhh");
    mnuprint = item(mnuTJBB, "mnuprint", QStringLiteral("列表显示配送明细"));
    gzhpay = item(mnuTJBB, "gzhpay", QStringLiteral("公众号支付列表"));
    on(mnusalMX, &open<repSalMx>);
    on(mnupsjyw, &open<repTCMX>);
    on(mnuSZMXB, &open<repSZMXB>);
    on(mnuXJPHB, &open<repXJPHB>);
    // All seven statistics items share repsal. The strings do not follow menu order: the
    // payment-method item passes 6, and the customer item below it passes 5.
    on(mnuyear, [] { openReport<repsal>("0"); });
    on(mnuMonth, [] { openReport<repsal>("1"); });
    on(mnuDay, [] { openReport<repsal>("2"); });
    on(mnuYWYTJ, [] { openReport<repsal>("3"); });
    on(mnuProduct, [] { openReport<repsal>("4"); });
    on(mnuskfs, [] { openReport<repsal>("6"); });
    on(mnuCusttj, [] { openReport<repsal>("5"); });
    on(mnuRepPQTJ, &open<RepPQTJ>);
    on(erwerwerwr, &open<frmchar>);
    on(ederwerwerwer, &open<Repqtchar>);
    on(mnukhqtmx, &open<repkhQTMX>);
    on(mnujyzk, &open<repywyXJ>);
    on(mnuprint, &open<frmPrtRep>);
    on(gzhpay, [this] { gzhpay_Click(); });

    mnusms = topMenu(bar, "mnusms", QStringLiteral("手机短讯操作【&M】"));
    mnusendsms = item(mnusms, "mnusendsms", QStringLiteral("发送手机短讯"));
    ghhhhh = separator(mnusms, "ghhhhh");
    mnusmsCZ = item(mnusms, "mnusmsCZ", QStringLiteral("短讯帐户充值"));
    mnueditpass = item(mnusms, "mnueditpass", QStringLiteral("更改帐号密码"));
    mnusmsset = item(mnusms, "mnusmsset", QStringLiteral("短讯端口设置"));
    on(mnusendsms, &open<SMSsend>);
    on(mnusmsCZ, &open<SMSCZ>);
    on(mnueditpass, &open<SMSeditpas>);
    on(mnusmsset, &open<SMSSet>);

    mnuchangepf = topMenu(bar, "mnuchangepf", QStringLiteral("更换皮肤【&P】"));
    jdyh = item(mnuchangepf, "jdyh", QStringLiteral("经典雅灰"));
    wxhf = item(mnuchangepf, "wxhf", QStringLiteral("温馨粉红"));
    bluegw = item(mnuchangepf, "bluegw", QStringLiteral("蓝色港湾"));
    lsbh = item(mnuchangepf, "lsbh", QStringLiteral("绿色薄荷"));
    bkdefault = item(mnuchangepf, "bkdefault", QStringLiteral("恢复默认"));
    on(jdyh, [this] { jdyh_Click(); });
    on(wxhf, [this] { wxhf_Click(); });
    on(bluegw, [this] { bluegw_Click(); });
    on(lsbh, [this] { lsbh_Click(); });
    on(bkdefault, [this] { bkdefault_Click(); });

    mnuhelp = topMenu(bar, "mnuhelp", QStringLiteral("操作说明【&H】"));
    mnuhelponline = item(mnuhelp, "mnuhelponline", QStringLiteral("操作说明"));
    mnuwww = separator(mnuhelp, "mnuwww");
    mnuAbout = item(mnuhelp, "mnuAbout", QStringLiteral(" 关  于"));
    mnuComHom = item(mnuhelp, "mnuComHom", QStringLiteral("公司主页"));
    mnuTechSup = item(mnuhelp, "mnuTechSup", QStringLiteral("常见问题解答"));
    on(mnuhelponline, [this] { mnuhelponline_Click(); });
    on(mnuAbout, &open<frmabout>);
    on(mnuComHom, [this] { mnuComHom_Click(); });
    on(mnuTechSup, [this] { mnuTechSup_Click(); });

    // Exit is an action on the bar itself, not a menu, so a click or Alt+Q triggers it at once.
    mnuExit = bar->addAction(QStringLiteral("退出系统【&Q】"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    on(mnuExit, [this] { mnuExit_Click(); });
    // Thirteen top menus: on a 1024-pixel screen they fit only condensed.
    mainwin::fitMenuBar(bar);

    // The order grid's pop-up menu.
    sssssright = new QMenu(QStringLiteral("右键"), this);
    // Parented to the window but kept off the bar. As a child QMenu of the window, it is among the
    // menus that applyMenuBarColor finds and colours.
    sssssright->setObjectName(QStringLiteral("sssssright"));
    sssssright->menuAction()->setObjectName(QStringLiteral("sssssright"));
    mnupaidan = item(sssssright, "mnupaidan", QStringLiteral("派单"));
    munplpd = item(sssssright, "munplpd", QStringLiteral("批量派单"));
    mnusk2 = item(sssssright, "mnusk2", QStringLiteral("回单"));
    munplhd = item(sssssright, "munplhd", QStringLiteral("批量回单"));
    alxplprint = item(sssssright, "alxplprint", QStringLiteral("按路线批量打印"));
    exportsaleeee = item(sssssright, "exportsaleeee", QStringLiteral("导出销售列表"));
    on(mnupaidan, &open<Paidan>);
    on(munplpd, &open<Paidan_PL>);
    on(mnusk2, [this] { mnusk_Click(); });
    on(munplhd, [this] { munplhd_Click(); });
    on(alxplprint, &open<plprint>);
    on(exportsaleeee, [this] { exportsaleeee_Click(); });
}

namespace {

// One row of the toolbar table. The key becomes the button's object name and data, the caption is
// UTF-8 text shown under the icon, and the picture is a standard icon of the window's style.
struct ToolbarButton {
    const char* key;
    const char* caption;
    QStyle::StandardPixmap picture;
};

// Returning true for tool-tip events swallows them, and every other event passes on. The watched
// object is ignored, so one instance serves all buttons.
class NoToolTips : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

// Table order is button order, and toolbarButton(int) counts through it from 1: export is 1 and
// gys is 8.
const ToolbarButton kToolbarButtons[] = {
    {"export", "导出到Excel", QStyle::SP_DialogSaveButton},
    {"bumAddCust", "新建客户", QStyle::SP_FileIcon},
    {"del", "删除客户", QStyle::SP_TrashIcon},
    {"refresh", "界面刷新", QStyle::SP_BrowserReload},
    {"edit", "派单", QStyle::SP_ArrowForward},
    {"sk", "回单", QStyle::SP_DialogApplyButton},
    {"jh", "开进货单", QStyle::SP_FileDialogNewFolder},
    {"gys", "销售退货", QStyle::SP_ArrowBack},
};

} // namespace

void frmMain::buildToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Fixed in place: it can be neither dragged nor floated. Hiding its toggle action also takes
    // it out of the window's toolbar context menu, so the operator cannot hide it.
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    for (const ToolbarButton& b : kToolbarButtons) {
        // Captions in the table are UTF-8 literals, hence fromUtf8; the keys are plain ASCII and
        // are read as Latin-1.
        QAction* button = Toolbar1->addAction(style()->standardIcon(b.picture), QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        button->setObjectName(key);
        // The key in data is what toolbarButton(key) compares, so a caption can change without
        // breaking lookups by key.
        button->setData(key);
    }
    // One connection serves all eight buttons. The handler receives the triggered action and can
    // tell which button it is by its data.
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* button) { Toolbar1_ButtonClick(button); });
    // The buttons show their captions and no tool tips.
    auto* noTips = new NoToolTips(Toolbar1);
    for (QAction* button : Toolbar1->actions()) {
        // widgetForAction gives the tool button drawn for the action, or null. The filter, owned
        // by the toolbar, goes on each button present now, so a button added after this loop would
        // still show tool tips.
        if (QWidget* shown = Toolbar1->widgetForAction(button))
            shown->installEventFilter(noTips);
    }
}

// Counts from 1. With the eight table buttons, 1 gives export and 8 gives gys, while 0, a negative
// number or 9 gives null, as does any call made while Toolbar1 is null.
QAction* frmMain::toolbarButton(int index) const
{
    if (!Toolbar1 || index < 1)
        return nullptr;
    const QList<QAction*> buttons = Toolbar1->actions();
    return index <= buttons.size() ? buttons.at(index - 1) : nullptr;
}

// Returns the first button whose data equals the key. The table's keys are distinct, so at most
// one can match; an unknown key or a null toolbar gives null.
QAction* frmMain::toolbarButton(const QString& key) const
{
    if (!Toolbar1)
        return nullptr;
    for (QAction* button : Toolbar1->actions()) {
        if (button->data().toString() == key)
            return button;
    }
    return nullptr;
}
