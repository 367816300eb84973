// Plays the operator in a real Keln that a test started (see
// testenv::RunningKeln). Qt loads it into the program as a generic plugin
// (QT_QPA_GENERIC_PLUGINS=kelnoperator); the program itself knows nothing
// of it. It works the windows only through their controls, as a person at
// the station does, on lines that the test writes to Keln's input:
// - "login\t<work|practice>\t<name>\t<password>": at the log-in window it
//   ticks the data set, types the name and the password and clicks the
//   log-in button;
// - when the input closes, it chooses 退出 in the main window's menu, or
//   closes the log-in window.
// It answers every message box with its default button. It tells the test
// on its output, one line each: "login" when the log-in window shows,
// "main" when the main window is up, "box <text>" for every message box.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QWidget* shownWindow(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    }
    return nullptr;
}

class Operator : public QObject {
public:
    Operator()
    {
        // Loaded while the application is still being made: the first look
        // waits for its event loop.
        QMetaObject::invokeMethod(this, &Operator::begin, Qt::QueuedConnection);
    }

private:
    void begin()
    {
        m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(m_input, &QSocketNotifier::activated, this, &Operator::readInput);
        m_look.callOnTimeout(this, &Operator::look);
        m_look.start(20);
    }

    void readInput()
    {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            m_input->setEnabled(false);
            m_leaving = true;
            return;
        }
        m_pending.append(buffer, got);
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QList<QByteArray> fields = m_pending.left(end).split('\t');
            m_pending.remove(0, end + 1);
            if (fields.value(0) == "login" && fields.size() == 4)
                m_logIn = fields;
        }
    }

    // What a click sets off may wait in a message box of its own: it runs
    // after this look, whose timer does not fire again while it is inside.
    template <class Control, class Action>
    static void act(Control* control, Action action)
    {
        QMetaObject::invokeMethod(control, action, Qt::QueuedConnection);
    }

    void look()
    {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            say(QStringLiteral("box ") + box->text().replace(QLatin1Char('\n'), QLatin1Char(' ')));
            if (QAbstractButton* answer = box->defaultButton())
                answer->click();
            else
                box->reject();
            return;
        }
        if (QWidget* login = shownWindow("frmLogin")) {
            if (!m_toldLogin) {
                m_toldLogin = true;
                say(QStringLiteral("login"));
            }
            if (m_leaving) {
                login->close();
                return;
            }
            if (m_logIn.isEmpty())
                return;
            const QList<QByteArray> asked = std::exchange(m_logIn, {});
            login->findChild<QRadioButton*>(asked[1] == "practice" ? QStringLiteral("Option1_1")
                                                                   : QStringLiteral("Option1_0"))
                ->click();
            login->findChild<QComboBox*>(QStringLiteral("Text1"))->setEditText(QString::fromUtf8(asked[2]));
            login->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QString::fromUtf8(asked[3]));
            act(login->findChild<QPushButton*>(QStringLiteral("command1")), &QPushButton::click);
            return;
        }
        if (QWidget* main = shownWindow("frmMain")) {
            if (!m_toldMain) {
                m_toldMain = true;
                say(QStringLiteral("main"));
            }
            if (m_leaving && !m_left) {
                m_left = true;
                act(main->findChild<QAction*>(QStringLiteral("mnuExit")), &QAction::trigger);
            }
        }
    }

    QPointer<QSocketNotifier> m_input;
    QByteArray m_pending;
    QList<QByteArray> m_logIn;  // the log-in asked for and not yet done
    QTimer m_look;
    bool m_toldLogin = false;
    bool m_toldMain = false;
    bool m_leaving = false;
    bool m_left = false;
};

class OperatorPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "kelnoperator.json")

public:
    QObject* create(const QString& key, const QString&) override
    {
        return key == QLatin1String("kelnoperator") ? new Operator : nullptr;
    }
};

} // namespace

#include "kelnoperator.moc"
