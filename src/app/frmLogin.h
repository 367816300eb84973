#pragma once
// The log-in window, the first window of the program: the operator picks
// the work set or the practice set, his name and his password.
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class SingleInstance;
}

namespace app::login {
struct OpenProblem;
}

namespace app {
// Takes the running-copy lock; when another copy holds it, says so and
// answers true: the caller ends the program before touching any data.
bool refuseSecondCopy(platform::SingleInstance& lock);

// What follows a successful log-in once the log-in window is gone: the
// program opens its main window there. Without one the log-in only closes.
void setLoginHandOver(std::function<void()> next);
} // namespace app

class frmLogin : public QWidget {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    QComboBox* Text1 = nullptr;                // operator name
    QLineEdit* Text2 = nullptr;                // password
    std::array<QRadioButton*, 2> Option1 {};  // 0 work set, 1 practice set
    QPushButton* command1 = nullptr;           // log in
    QPushButton* command3 = nullptr;           // close
    QLabel* Image3 = nullptr;                  // the icon picture

    void Form_Load();
    void Option1_Click(int index);
    void command1_Click();
    void command3_Click();

private:
    void fillOperators(const QStringList& names);
    void offerLogIn(const std::optional<app::login::OpenProblem>& problem, const QString& title);
    bool m_loggedIn = false;
};
