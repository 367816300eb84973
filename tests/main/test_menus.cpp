// The menu bar: its tree, the windows its items open, the report items'
// variants, the WeChat payment list's file check, help and web pages.
#include "commands_fixture.h"
#include "customers/KHAdd.h"
#include "customers/KHadd_big.h"
#include "delivery/Repwxpay.h"
#include "reports/repAlert.h"
#include "reports/repKC.h"
#include "reports/repsal.h"
#include "platform/settings.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

using app::shared;
namespace MsgBoxHook = platform::MsgBoxHook;
namespace ShellHook = platform::ShellHook;

namespace {

// Checks the main window's menu bar: the names, captions and order of its menus and items, the
// window each item opens, the report variant an item sets before its report window loads, and the
// file checks behind the payment list, help and web page items. Each test starts the window
// through the command fixture with a rights string and triggers items by object name with
// trigger(). It then inspects the loaded windows, the shared state, and the message boxes and
// shell calls recorded by the platform hooks instead of being shown or run. Web addresses are put
// into the settings file with setSetting before the item that reads them is triggered.
QAction* action(frmMain* frm, const QString& name)
{
    return frm->findChild<QAction*>(name);
}

void setSetting(const QString& key, const QString& value)
{
    // Writes the INI settings file and syncs it at once, so that the item triggered next reads the
    // new value.
    QSettings ini(platform::settingsFile(), QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
}

} // namespace

class TestMenus : public QObject {
    Q_OBJECT

    CommandsFixture m_fx;

    void trigger(const QString& name)
    {
        QAction* a = action(m_fx.frm, name);
        // A missing action fails the test, with its name in the message, instead of crashing on a
        // null pointer.
        QVERIFY2(a, qPrintable(name));
        a->trigger();
    }

private slots:
    // The rights are set before the window starts, so that the menu handlers run under them.
    void init() { m_fx.startWith(QStringLiteral("per=1;e_cust=1;d_cust=1;b_rept=1;a_chan=1;b_cust=1;")); }
    void cleanup() { m_fx.finish(); }

    void theMenuTree()
    {
        // Each top menu by name and caption, then its items by name ("-" a
        // separator, which carries a name too).
        const QStringList expected = {
            "mnuFile 数据管理【&F】: mnuInportdata mnuExpExcel -sdfffff mnubackup mnuRepar -ffffffsdfasdf mnuchangepwd",
            "mnuJBZL 初始设置【&J】: mnucategory mnuSP mnuYWY -dffff5645 mnuaddress mnuPQ mnuWorkModel -fffffffff "
            "frmusermanage nmuuserset mnurecord",
            "mnu888 客户管理【&C】: mnuAddKH mnuCust mnuLDKH mnuzx",
            "mnuYWGL 配送管理【&Y】: mnupaidanfff mnusk -rterter mnubackstor ffffsfsafsaf exportsaleeeeereee",
            "ddd 库存管理【&K】: mnuJH -dddtreertwer mnuaddgys mnuGYS -mnu7890 mnukcl mnucktjb mnurkcjb mnurkmxb",
            "mnuGPGL 钢瓶管理【&G】: mnuGPJD gpquery mnugpsearch",
            "jhdsfasdfasfd 提醒管理【&T】: mnuyyds mnuyunji mnuyunqie mnuGPTX",
            "dd 气票管理【&S】: mnuDS SPquery mnuicspbp",
            "mnuTJBB 财务报表【&P】: mnusalMX mnupsjyw -erereee mnuSZMXB mnuXJPHB -mnuSalrep mnuyear mnuMonth mnuDay "
            "mnuYWYTJ mnuProduct mnuskfs mnuCusttj mnuRepPQTJ -ssss3253545646 erwerwerwr ederwerwerwer -asfdasdfasdf "
            "mnukhqtmx mnujyzk -hhhhhh mnuprint gzhpay",
            "mnusms 手机短讯操作【&M】: mnusendsms -ghhhhh mnusmsCZ mnueditpass mnusmsset",
            "mnuchangepf 更换皮肤【&P】: jdyh wxhf bluegw lsbh bkdefault",
            "mnuhelp 操作说明【&H】: mnuhelponline -mnuwww mnuAbout mnuComHom mnuTechSup",
            "mnuExit 退出系统【&Q】",
        };
        QStringList tree;
        for (QAction* top : m_fx.frm->menuBar()->actions()) {
            QString line = top->objectName() + QLatin1Char(' ') + top->text();
            if (QMenu* menu = top->menu()) {
                // Each menu object carries the same name as the action that opens it.
                QCOMPARE(menu->objectName(), top->objectName());
                QStringList items;
                for (QAction* a : menu->actions())
                    items.append((a->isSeparator() ? QStringLiteral("-") : QString()) + a->objectName());
                line += QStringLiteral(": ") + items.join(QLatin1Char(' '));
            }
            tree.append(line);
        }
        QCOMPARE(tree, expected);
        QCOMPARE(m_fx.frm->mnuAbout->text(), QStringLiteral(" 关  于"));
        QCOMPARE(m_fx.frm->mnupaidanfff->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        QCOMPARE(m_fx.frm->mnusk->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
        QCOMPARE(m_fx.frm->mnugpsearch->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    }

    void itemsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        // Pairs of item name and the object name of the window it opens. Several items open
        // Paidan.
        const char* const pairs[][2] = {
            {"mnuInportdata", "inpordat"}, {"mnubackup", "frmbackup"},   {"mnuchangepwd", "changePwd"},
            {"mnucategory", "category"},   {"mnuSP", "productmgr"},      {"mnuYWY", "frmYWY"},
            {"mnuaddress", "SetAddress"},  {"mnuPQ", "frmPQ"},           {"mnuWorkModel", "frmNetSet"},
            {"frmusermanage", "from1"},    {"nmuuserset", "CompanySet"}, {"mnurecord", "sysOther"},
            {"mnuCust", "repKH"},          {"mnuzx", "frmzxjl"},         {"mnupaidanfff", "Paidan"},
            {"mnubackstor", "backstore"},  {"ffffsfsafsaf", "RepTDMX"},  {"mnuJH", "frmJHd"},
            {"mnuaddgys", "frmGysAdd"},    {"mnuGYS", "frmGYS"},         {"mnuGPJD", "frmGPadd"},
            {"gpquery", "frmGpquery"},     {"mnugpsearch", "frmGPsearch"}, {"mnuyyds", "RepYYDS"},
            {"mnuGPTX", "frmGPalert"},     {"mnuDS", "frmDS"},           {"SPquery", "frmSPquery"},
            {"mnuicspbp", "repCSP"},       {"mnusalMX", "repSalMx"},     {"mnupsjyw", "repTCMX"},
            {"mnuSZMXB", "repSZMXB"},      {"mnuXJPHB", "repXJPHB"},     {"mnuRepPQTJ", "RepPQTJ"},
            {"erwerwerwr", "frmchar"},     {"ederwerwerwer", "Repqtchar"}, {"mnukhqtmx", "repkhQTMX"},
            {"mnujyzk", "repywyXJ"},       {"mnuprint", "frmPrtRep"},    {"mnusendsms", "SMSsend"},
            {"mnusmsCZ", "SMSCZ"},         {"mnueditpass", "SMSeditpas"}, {"mnusmsset", "SMSSet"},
            {"mnuAbout", "frmabout"},      {"mnupaidan", "Paidan"},      {"munplpd", "Paidan_PL"},
            {"alxplprint", "plprint"},
        };
        for (const auto& p : pairs)
            QTest::newRow(p[0]) << p[0] << p[1];
    }
    void itemsOpenTheirWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        trigger(item);
        QWidget* opened = nullptr;
        // The opened window is found among the loaded forms by its object name.
        for (QWidget* w : app::forms::loaded()) {
            if (w->objectName() == window)
                opened = w;
        }
        QVERIFY2(opened, qPrintable(window));
        QVERIFY(opened->isVisible());
        QCOMPARE(MsgBoxHook::count(), 0);
        // a second choice brings the same window forward
        trigger(item);
        int instances = 0;
        for (QWidget* w : app::forms::loaded())
            instances += w->objectName() == window;
        // Triggering the same item again must not load a second window of that name.
        QCOMPARE(instances, 1);
    }

    void reportItemsSetTheVariantBeforeTheWindowLoads_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("variant");
        QTest::newRow("by year") << "mnuyear" << "0";
        QTest::newRow("by month") << "mnuMonth" << "1";
        QTest::newRow("by day") << "mnuDay" << "2";
        QTest::newRow("by delivery person") << "mnuYWYTJ" << "3";
        QTest::newRow("by product") << "mnuProduct" << "4";
        QTest::newRow("by customer") << "mnuCusttj" << "5";
        QTest::newRow("by payment method") << "mnuskfs" << "6";
        // mnuskfs and mnukcl both set "6", and each report window reads the value the selector
        // holds when it loads.
        QTest::newRow("current stock") << "mnukcl" << "6";
        QTest::newRow("stock out") << "mnucktjb" << "7";
        QTest::newRow("stock in") << "mnurkcjb" << "8";
        QTest::newRow("stock-in detail") << "mnurkmxb" << "9";
        QTest::newRow("monthly accounts") << "mnuyunji" << "10";
        QTest::newRow("overdue re-order") << "mnuyunqie" << "11";
    }
    void reportItemsSetTheVariantBeforeTheWindowLoads()
    {
        QFETCH(QString, item);
        QFETCH(QString, variant);
        trigger(item);
        QCOMPARE(shared().ReportSelector, variant);
        QString loadedWith;
        // Looks in each of the three report windows that these items open, and takes the variant
        // from the one that is loaded.
        if (auto* w = app::forms::existing<repsal>())
            loadedWith = w->variant;
        else if (auto* w = app::forms::existing<repKC>())
            loadedWith = w->variant;
        else if (auto* w = app::forms::existing<repAlert>())
            loadedWith = w->variant;
        QCOMPARE(loadedWith, variant);
    }

    void anOpenReportKeepsItsVariant()
    {
        trigger(QStringLiteral("mnuyear"));
        repsal* first = app::forms::existing<repsal>();
        trigger(QStringLiteral("mnuMonth"));
        QCOMPARE(shared().ReportSelector, QStringLiteral("1"));
        // A second item for an already open report updates the selector, but it reuses the open
        // window, and that window keeps variant "0".
        QCOMPARE(app::forms::existing<repsal>(), first);
        QCOMPARE(first->variant, QStringLiteral("0"));
        app::forms::unload(first);
        // Once the window is unloaded, the same item loads a new window with variant "1".
        trigger(QStringLiteral("mnuMonth"));
        QCOMPARE(app::forms::existing<repsal>()->variant, QStringLiteral("1"));
    }

    void cylinderRemindersLeaveTheReportSelector()
    {
        trigger(QStringLiteral("mnuyunqie"));
        // The cylinder reminder leaves the value that mnuyunqie set, "11", in the selector.
        trigger(QStringLiteral("mnuGPTX"));
        QCOMPARE(shared().ReportSelector, QStringLiteral("11"));
    }

    void paymentListWithoutThePaymentFile()
    {
        // Saved before the item runs, to show that the file check leaves the log-in's connection
        // string as it was.
        const QString connStr = shared().ConnStr;
        trigger(QStringLiteral("gzhpay"));
        // Without the payment database file, the item shows one critical message and does not load
        // the payment window.
        QCOMPARE(CommandsFixture::prompts(), QStringList{"你没开通微信公众号下单在线支付功能，或没查询权限。"});
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("微信在经支付检测"));
        QCOMPARE(MsgBoxHook::last().style, int(platform::vbCritical));
        QVERIFY(!app::forms::isLoaded<Repwxpay>());
        QCOMPARE(shared().ConnStr, connStr);
        // the lists still read the data set chosen at log-in
        m_fx.addCustomer(QStringLiteral("0042"));
        // The customer list still reloads from the data set chosen at log-in, so the new customer
        // 0042 appears in it.
        m_fx.frm->command4_Click();
        QCOMPARE(CommandsFixture::column(m_fx.customers(), 1), QStringList{"0042"});
    }

    void paymentListWithThePaymentFile()
    {
        // An empty file under Wxweb/Wxpay/data is enough for the check to pass.
        QVERIFY(QDir(m_fx.folder->path()).mkpath(QStringLiteral("Wxweb/Wxpay/data")));
        QFile file(m_fx.folder->file(QStringLiteral("Wxweb/Wxpay/data/weixin.mdb")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString connStr = shared().ConnStr;
        trigger(QStringLiteral("gzhpay"));
        QCOMPARE(MsgBoxHook::count(), 0);
        QVERIFY(app::forms::isLoaded<Repwxpay>());
        QCOMPARE(shared().ConnStr, connStr);
    }

    void helpOpensTheLocalHelpFileOnly()
    {
        // Without the help file the operator is told where it should be.
        const QString help = m_fx.folder->file(QStringLiteral("help.chm"));
        // The help file must be missing at the start, so that the first trigger takes the message
        // path.
        QVERIFY(!QFileInfo::exists(help));
        trigger(QStringLiteral("mnuhelponline"));
        QVERIFY(ShellHook::calls().isEmpty());
        QCOMPARE(MsgBoxHook::count(), 1);
        QCOMPARE(MsgBoxHook::last().prompt,
                 QStringLiteral("找不到帮助文件 %1，无法打开操作说明。").arg(QDir::toNativeSeparators(help)));
        QCOMPARE(MsgBoxHook::last().title, QStringLiteral("操作说明"));

        QFile file(help);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        MsgBoxHook::clear();
        trigger(QStringLiteral("mnuhelponline"));
        // With the file in place, exactly one shell call opens it as a local file URL, and no
        // message is shown.
        QCOMPARE(ShellHook::calls().size(), 1);
        const ShellHook::Call call = ShellHook::calls().first();
        QCOMPARE(call.kind, ShellHook::Call::OpenUrl);
        QCOMPARE(call.url, QUrl::fromLocalFile(help));
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void webPagesOpenOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("item");  // "Label2": the link label
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("home page") << "mnuComHom" << "Web/HomePage" << "https://example.com/" << true;
        QTest::newRow("FAQ page") << "mnuTechSup" << "Web/Faq" << "http://example.com/faq" << true;
        // The address has spaces around it, and they are trimmed before it is opened.
        QTest::newRow("link label") << "Label2" << "Web/Site" << " https://example.com/site " << true;
        // Only http and https addresses are opened. A file URL, a plain path and other schemes
        // open nothing and show no message.
        QTest::newRow("a local file") << "mnuComHom" << "Web/HomePage" << "file:///etc/passwd" << false;
        QTest::newRow("a program") << "mnuTechSup" << "Web/Faq" << "/usr/bin/xterm" << false;
        QTest::newRow("another scheme") << "Label2" << "Web/Site" << "javascript:alert(1)" << false;
        // mnuComHom reads Web/HomePage, so an address stored only under Web/Other leaves nothing
        // to open.
        QTest::newRow("not set") << "mnuComHom" << "Web/Other" << "https://example.com/" << false;
    }
    void webPagesOpenOnlyWebAddresses()
    {
        QFETCH(QString, item);
        QFETCH(QString, key);
        QFETCH(QString, address);
        QFETCH(bool, opens);
        setSetting(key, address);
        if (item == QLatin1String("Label2")) {
            // The link label is clicked with the mouse, since it is not a menu item.
            QCOMPARE(m_fx.frm->Label2->text(), QStringLiteral("访问Talvo网站"));
            QTest::mouseClick(m_fx.frm->Label2, Qt::LeftButton);
        } else {
            trigger(item);
        }
        QCOMPARE(ShellHook::calls().size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(ShellHook::calls().first().url, QUrl(address.trimmed()));
        QCOMPARE(MsgBoxHook::count(), 0);
    }

    void addCustomerItemIsTheNewCustomerCommand_data()
    {
        QTest::addColumn<QString>("winsize");
        QTest::newRow("small") << "0";
        QTest::newRow("large") << "1";
    }
    void addCustomerItemIsTheNewCustomerCommand()
    {
        QFETCH(QString, winsize);
        // Winsize picks the window: "0" loads KHAdd and "1" loads KHadd_big, and never both.
        shared().Winsize = winsize;
        trigger(QStringLiteral("mnuAddKH"));
        QCOMPARE(app::forms::isLoaded<KHAdd>(), winsize == QLatin1String("0"));
        QCOMPARE(app::forms::isLoaded<KHadd_big>(), winsize == QLatin1String("1"));
    }
};

QTEST_MAIN(TestMenus)
#include "test_menus.moc"
