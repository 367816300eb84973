// The call-record window: one call with its customer, the recording played
// for an operator with the right, and its actions: order, save, delete with
// the recording, attach an unlisted caller's number, the caller's card and
// a new customer.
#include "callfixture.h"
#include "calls/frmCL.h"
#include "customers/KHadd_big.h"
#include "orders/SalesAdd.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

// Each test starts the call fixture and a new temporary recording folder, and stops both in
// cleanup.
class TestCallRecordWindow : public QObject {
    Q_OBJECT

    CallFixture m_fx;
    // The temporary folder; the window's recording folder is its "rec" subfolder, so names without
    // "rec/" land outside it.
    std::unique_ptr<QTemporaryDir> m_recordings;
    // The id of customer A-01, made again in each init.
    qint64 m_customer = 0;

    // Writes a four-byte RIFF stub at a name relative to the temporary folder. A helper that
    // returns a value cannot use QVERIFY, so failure ends the run with qFatal.
    QString recording(const QString& name)
    {
        const QString path = m_recordings->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("RIFF") != 4)
            qFatal("cannot write the recording");
        return path;
    }

    frmCL* openOn(qint64 callId)
    {
        m_fx.main->callId = callId;
        return app::forms::show<frmCL>();
    }

    // Adds a call, then writes any extra LDKH fields on that row by LD_ID. A failed write ends the
    // run.
    qint64 callWith(qint64 customerId, const QString& number, const db::FieldValues& more = {})
    {
        const qint64 id = m_fx.addCall(customerId, number);
        if (!more.isEmpty() && !db::updateRows(*m_fx.db, QStringLiteral("LDKH"), more, QStringLiteral("LD_ID = ?"), {id}))
            qFatal("call not written");
        return id;
    }

    // Only the kinds of player calls, in order, so tests can compare sequences such as Play then
    // Close.
    QList<platform::PlayerHook::Call::Kind> playerCalls()
    {
        QList<platform::PlayerHook::Call::Kind> kinds;
        for (const auto& c : platform::PlayerHook::calls())
            kinds.append(c.kind);
        return kinds;
    }

private slots:
    void init()
    {
        m_fx.start();
        m_recordings = std::make_unique<QTemporaryDir>();
        // The window plays and deletes recordings only inside this folder.
        app::shared().RecordingFolder = m_recordings->filePath(QStringLiteral("rec"));
        QVERIFY(QDir().mkpath(app::shared().RecordingFolder));
        // The two products give the brand box two choices; A-01's first brand is 15kg.
        m_fx.insert(QStringLiteral("product"), {{QStringLiteral("product"), QStringLiteral("15kg液化气")}});
        m_fx.insert(QStringLiteral("product"), {{QStringLiteral("product"), QStringLiteral("50kg液化气")}});
        m_customer = m_fx.addCustomer(QStringLiteral("A-01"), {{QStringLiteral("KH_KH"), QStringLiteral("张三")},
                                                               {QStringLiteral("KH_DZ"), QStringLiteral("人民路1号")},
                                                               {QStringLiteral("KH_DH"), QStringLiteral("13800000001")},
                                                               {QStringLiteral("KH_PP1"), QStringLiteral("15kg液化气")}});
    }
    void cleanup()
    {
        // The fixture stops first; the temporary folder goes after it, together with every
        // recording.
        m_fx.stop();
        m_recordings.reset();
    }
    void cleanupTestCase() { m_fx.finish(); }

    void showsTheCallAndPlaysItsRecording()
    {
        const QString path = recording(QStringLiteral("rec/20240305090000_13800000001_1.wav"));
        const qint64 id = callWith(m_customer, QStringLiteral("13800000001"),
                                   {{QStringLiteral("pp"), QStringLiteral("50kg液化气")},
                                    {QStringLiteral("DESCRIPT"), QStringLiteral("要两瓶")},
                                    {QStringLiteral("WavFile"), QStringLiteral("20240305090000_13800000001_1.wav")}});
        frmCL* w = openOn(id);
        QCOMPARE(w->DH->text(), QStringLiteral("13800000001"));
        QCOMPARE(w->KH_NO->text(), QStringLiteral("A-01"));
        QCOMPARE(w->KH_KH->text(), QStringLiteral("张三"));
        QCOMPARE(w->KH_DZ->text(), QStringLiteral("人民路1号"));
        QCOMPARE(w->RQ->text(), QStringLiteral("2024-03-05 09:00:00"));
        QCOMPARE(w->description->text(), QStringLiteral("要两瓶"));
        // The customer's first brand, not the one the call stored.
        QCOMPARE(w->KH_PP1->currentText(), QStringLiteral("15kg液化气"));
        QCOMPARE(w->SL->text(), QString());
        QVERIFY(!w->CL->isChecked());
        // A listed caller hides the attach controls.
        QVERIFY(w->command5->isHidden());
        QVERIFY(w->WindowsMediaPlayer1->isEnabled());
        QCOMPARE(w->Label9->text(), QStringLiteral("录音文件:20240305090000_13800000001_1.wav"));
        // Opening plays the recording once, by its full path inside the recording folder.
        QCOMPARE(platform::PlayerHook::calls().size(), 1);
        QCOMPARE(platform::PlayerHook::calls().first().file, path);
        w->command4->click();
        CallFixture::settle();
        // Closing through command4 also closes the player, so the order is Play, then Close.
        QCOMPARE(playerCalls(), (QList<platform::PlayerHook::Call::Kind>{platform::PlayerHook::Call::Play,
                                                                           platform::PlayerHook::Call::Close}));
    }

    void recordingsAreKeptFromOperatorsWithoutTheRightAndFromPathsOutsideTheFolder()
    {
        const QString path = recording(QStringLiteral("rec/a.wav"));
        const qint64 id = callWith(m_customer, QStringLiteral("13800000001"), {{QStringLiteral("WavFile"), QStringLiteral("a.wav")}});
        // Rights without the one for recordings: the player is disabled and the name label is
        // empty.
        app::shared().UserRights = QStringLiteral("per=0;b_work=0;b_cust=1;");
        QPointer<frmCL> w = openOn(id);
        QVERIFY(!w->WindowsMediaPlayer1->isEnabled());
        QCOMPARE(w->Label9->text(), QString());
        // For this operator the delete does nothing: the button ends disabled, the window stays,
        // and both the row and the file remain.
        w->command3->click();
        QVERIFY(!w->command3->isEnabled());
        QVERIFY(w);
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from LDKH")).toInt(), 1);
        QVERIFY(QFile::exists(path));
        w->close();
        CallFixture::settle();

        // A name leading out of the recording folder is neither played nor
        // deleted; the call record still goes.
        const QString outside = recording(QStringLiteral("outside.wav"));
        // "../outside.wav" resolves outside the recording folder.
        const qint64 bad = callWith(m_customer, QStringLiteral("13800000001"),
                                    {{QStringLiteral("WavFile"), QStringLiteral("../outside.wav")}});
        app::shared().UserRights = QStringLiteral("per=1;b_work=1;b_cust=1;");
        w = openOn(bad);
        QVERIFY(!w->WindowsMediaPlayer1->isEnabled());
        QVERIFY(platform::PlayerHook::calls().isEmpty());
        w->command3->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("记录已成功删除"));
        // Only the row goes; the file outside the folder survives.
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from LDKH where LD_ID = ?"), {bad}).toInt(), 0);
        QVERIFY(QFile::exists(outside));
    }

    void deletesTheRowThenTheRecording()
    {
        const QString path = recording(QStringLiteral("rec/b.wav"));
        const qint64 id = callWith(m_customer, QStringLiteral("13800000001"), {{QStringLiteral("WavFile"), QStringLiteral("b.wav")}});

        // A row that cannot be deleted keeps its recording.
        QVERIFY(m_fx.db->execScript(QStringLiteral(
            "create trigger keep_calls before delete on LDKH begin select raise(abort, 'kept'); end")));
        // The trigger makes every delete on LDKH abort.
        QPointer<frmCL> w = openOn(id);
        w->command3->click();
        // A failed delete keeps both the file and the open window, so the row goes first and the
        // recording only after it.
        QVERIFY(platform::MsgBoxHook::last().prompt.startsWith(QStringLiteral("记录没有删除")));
        QVERIFY(QFile::exists(path));
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from LDKH")).toInt(), 1);
        QVERIFY(w);

        QVERIFY(m_fx.db->execScript(QStringLiteral("drop trigger keep_calls")));
        w->command3->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("记录已成功删除"));
        // Success uses the program's title, not the call window's.
        QCOMPARE(platform::MsgBoxHook::last().title, QString::fromLatin1(platform::kProgramTitle));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from LDKH")).toInt(), 0);
        CallFixture::settle();
        // A successful delete closes the window through a deferred delete, which settle() lets
        // finish.
        QVERIFY(!w);

        // Deleted by another station meanwhile; a missing recording file
        // does not stop a deletion either.
        const qint64 other = callWith(m_customer, QStringLiteral("13800000001"),
                                      {{QStringLiteral("WavFile"), QStringLiteral("missing.wav")}});
        w = openOn(other);
        QVERIFY(m_fx.db->exec(QStringLiteral("delete from LDKH")));
        w->command3->click();
        // The row vanished after opening: the click reports the missing record instead of
        // deleting.
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("记录不存在，可能已被删除"));
    }

    void ordersForTheCallersKeyAndMarksTheCallHandled()
    {
        const qint64 id = callWith(m_customer, QStringLiteral("13800000001"));
        QPointer<frmCL> w = openOn(id);
        m_fx.main->callId = callWith(m_customer, QStringLiteral("13800000002"));  // the grid moved on
        w->KH_PP1->setCurrentIndex(w->KH_PP1->findText(QStringLiteral("50kg液化气")));
        w->SL->setText(QStringLiteral("2"));
        // Ordering closes the window and passes the customer through the shared state. It marks
        // its own call handled with the chosen brand and quantity, opens the order form, and asks
        // main for no calls reload.
        w->command1->click();
        CallFixture::settle();
        QVERIFY(!w);
        QCOMPARE(app::shared().OrderCustomerId, qint32(m_customer));
        QCOMPARE(app::shared().OrderCustomerNo, QStringLiteral("A-01"));
        const auto call = m_fx.db->queryOne(QStringLiteral("select * from LDKH where LD_ID = ?"), {id});
        QVERIFY(call && *call);
        QVERIFY((*call)->toBool(u"CL"));
        QCOMPARE((*call)->text(u"pp"), QStringLiteral("50kg液化气"));
        QCOMPARE((*call)->toInt(u"sl"), 2);
        SalesAdd* order = app::forms::existing<SalesAdd>();
        QVERIFY(order && order->isVisible());
        QVERIFY(!m_fx.main->loads.contains(QStringLiteral("calls")));
    }

    void savesTheNotesOfItsOwnCall()
    {
        const qint64 id = callWith(m_customer, QStringLiteral("13800000001"), {{QStringLiteral("sl"), 3}});
        QPointer<frmCL> w = openOn(id);
        // The stored quantity 3 fills SL.
        QCOMPARE(w->SL->text(), QStringLiteral("3"));
        const qint64 later = callWith(m_customer, QStringLiteral("13800000009"));
        m_fx.main->callId = later;
        w->CL->setChecked(true);
        w->description->setText(QStringLiteral("问价格"));
        w->SL->setText(QStringLiteral("abc"));  // no number: the stored quantity stays
        // Saving writes handled and notes to its own call and keeps brand 15kg and quantity 3. The
        // later call gets nothing, and main reloads "calls" once.
        w->command2->click();
        CallFixture::settle();
        QVERIFY(!w);
        const auto call = m_fx.db->queryOne(QStringLiteral("select * from LDKH where LD_ID = ?"), {id});
        QVERIFY((*call)->toBool(u"CL"));
        QCOMPARE((*call)->text(u"DESCRIPT"), QStringLiteral("问价格"));
        QCOMPARE((*call)->text(u"pp"), QStringLiteral("15kg液化气"));
        QCOMPARE((*call)->toInt(u"sl"), 3);
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from LDKH where LD_ID = ? and DESCRIPT is not null"), {later})
                     .toInt(),
                 0);
        QCOMPARE(m_fx.main->loads, QStringList{"calls"});
    }

    void anUnlistedCallerCannotOrderOrOpenACard()
    {
        // Calls under customer id 1 open with command5 and Text1 shown.
        const qint64 id = callWith(1, QStringLiteral("13900000000"));
        QPointer<frmCL> w = openOn(id);
        QVERIFY(!w->command5->isHidden());
        QVERIFY(!w->Text1->isHidden());
        w->command1->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt,
                 QStringLiteral("陌生客户不能从来电记录开单，请把电话加入客户再从客户资料里的立即配送里开单。"));
        QCOMPARE(platform::MsgBoxHook::last().title, QStringLiteral("来电处理"));
        w->Image3->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("陌生客户电话，找不到该电话所属客户资料"));
        CallFixture::settle();
        QVERIFY(w);
        QVERIFY(!app::forms::isLoaded<SalesAdd>());
        QVERIFY(!app::forms::isLoaded<KHedit_big>());
        // No call is marked handled, and neither the order form nor the card is loaded.
        QCOMPARE(m_fx.scalar(QStringLiteral("select count(*) from LDKH where CL <> 0")).toInt(), 0);
    }

    // Every call of the number moves, whoever it belonged to.
    void attachesTheNumberWithEveryCallOfIt()
    {
        const qint64 id = callWith(1, QStringLiteral("13900000000"));
        const qint64 older = callWith(1, QStringLiteral("13900000000"));
        const qint64 elsewhere = m_fx.addCustomer(QStringLiteral("0009"));
        const qint64 other = callWith(elsewhere, QStringLiteral("13900000000"));
        const qint64 unrelated = callWith(1, QStringLiteral("13900000001"));
        QPointer<frmCL> w = openOn(id);
        // An unknown customer number is reported, and the window stays for another try.
        w->Text1->setText(QStringLiteral("nobody"));
        w->command5->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("找不到该编号的客户，请核对输入的编号"));
        w->Text1->setText(QStringLiteral("A-01"));
        w->command5->click();
        QCOMPARE(platform::MsgBoxHook::last().prompt, QStringLiteral("电话号码已功能加入到客户"));
        CallFixture::settle();
        QVERIFY(!w);
        // The number is appended to the customer's phones after two spaces.
        QCOMPARE(m_fx.customer(m_customer)->text(u"KH_DH"), QStringLiteral("13800000001  13900000000"));
        // All calls with exactly that number move to A-01, including the one under another
        // customer; a different number stays at customer 1.
        for (qint64 moved : {id, older, other})
            QCOMPARE(m_fx.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {moved}).toLongLong(), m_customer);
        QCOMPARE(m_fx.scalar(QStringLiteral("select KH_ID from LDKH where LD_ID = ?"), {unrelated}).toLongLong(), 1);
        QCOMPARE(m_fx.main->loads, QStringList{"calls"});
    }

    void opensTheCallersCardOrANewCustomer()
    {
        const qint64 id = callWith(m_customer, QStringLiteral("13800000001"));
        QPointer<frmCL> w = openOn(id);
        // The card opens for the call's customer while this window stays open.
        w->Image3->click();
        CallFixture::settle();
        QVERIFY(w);
        KHedit_big* card = app::forms::existing<KHedit_big>();
        QVERIFY(card && card->isVisible());
        QCOMPARE(card->KH_NO->text(), QStringLiteral("A-01"));

        // Image4 overwrites main's caller number with this call's number, then opens the
        // new-customer form with it and closes this window.
        m_fx.main->callerNumber = QStringLiteral("13999999999");
        w->Image4->click();
        CallFixture::settle();
        QVERIFY(!w);
        QCOMPARE(m_fx.main->callerNumber, QStringLiteral("13800000001"));
        KHadd_big* added = app::forms::existing<KHadd_big>();
        QVERIFY(added && added->isVisible());
        QCOMPARE(added->KH_DH->toPlainText(), QStringLiteral("13800000001"));
    }
};

QTEST_MAIN(TestCallRecordWindow)
#include "test_callrecordwindow.moc"
