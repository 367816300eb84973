/*
 * Builds the about window from fixed texts and installation settings, using built-in texts where a
 * setting is empty. The home-page label is plain text drawn like a link. An event filter turns a
 * left-button release on it into Label1_Click, which reads the setting again and opens it only
 * when it parses as an http or https address with a host.
 */
#include "app/frmabout.h"

#include "app/framewindow.h"
#include "app/named.h"
#include "platform/settings.h"
#include "platform/shell.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QUrl>

namespace {

// The maker's data are settings of the installation (Keln.ini).
QString makerSetting(const char* key, const char* fallback = "")
{
    const QString value = platform::setting(QString::fromLatin1(key));
    // A setting that is missing or empty yields the fallback, and the default fallback is empty.
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

} // namespace

frmabout::frmabout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(QStringLiteral("关于"));

    auto label = [this](const char* name, const QString& text) { return app::named<QLabel>(this, name, text); };
    picIcon = label("picIcon", QString());
    const QString iconFile = platform::programPath(QStringLiteral("bmp/icon.bmp"));
    const QPixmap icon = QFileInfo::exists(iconFile) ? QPixmap(iconFile) : QPixmap();
    // A missing or unreadable icon file gives a null pixmap, so the style's information icon is
    // shown instead, at 48 by 48 pixels.
    picIcon->setPixmap(!icon.isNull() ? icon
                                      : style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));

    lblTitle = label("lblTitle", QStringLiteral("Talvo液化气配送管理系统"));
    QFont titleFont = lblTitle->font();
    // The title is four points larger than the label's own size, so a 9-point font becomes
    // 13-point bold.
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = label("lblVersion", QStringLiteral("版本：20.0.0"));
    lblDescription = label("lblDescription", makerSetting("About/Notice", "本软件受著作权法保护，未经许可不得复制或传播。"));
    lblDescription->setWordWrap(true);
    Label2 = label("Label2", makerSetting("About/Company", "Talvo软件"));
    Label3 = label("Label3", QStringLiteral("公司主页："));
    Label1 = label("Label1", makerSetting("Web/HomePage"));
    // Plain text keeps the setting's value from being read as rich text, so it shows exactly as
    // written.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setCursor(Qt::PointingHandCursor);
    QFont linkFont = Label1->font();
    linkFont.setUnderline(true);
    Label1->setFont(linkFont);
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    Label1->installEventFilter(this);
    const QString phone = makerSetting("About/Phone");
    // Without a phone setting the label stays empty, rather than showing the caption alone.
    Label6 = label("Label6", phone.isEmpty() ? QString() : QStringLiteral("咨询电话：") + phone);

    auto* grid = new QGridLayout(this);
    // The icon spans the three top rows of the first column, and column 2 takes any extra width.
    grid->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblTitle, 0, 1, 1, 2);
    grid->addWidget(lblVersion, 1, 1, 1, 2);
    grid->addWidget(lblDescription, 2, 1, 1, 2);
    grid->addWidget(Label2, 3, 1, 1, 2);
    grid->addWidget(Label3, 4, 1);
    grid->addWidget(Label1, 4, 2);
    grid->addWidget(Label6, 5, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    app::useFrameBanner(this, grid);
}

frmabout::~frmabout() = default;

bool frmabout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label1_Click();
        // Returning true consumes the release; other events, and events for other objects, go on
        // to the base filter.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmabout::Label1_Click()
{
    // Only a web address is handed to the desktop: the setting must not
    // become a way to open files or start programs.
    const QUrl url(platform::setting(QStringLiteral("Web/HomePage")).trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A value with any other scheme, such as file, or with no host is dropped without a message.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    platform::openUrl(url);
}
