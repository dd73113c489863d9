/*
 * A frameless, always-on-top, non-modal start-up window. It shows an SVG picture as a button over
 * grey, a link, a disabled check box and a default Continue button. Its two signals, Continue and
 * picture clicked, are left for the owner to act on. The window is fixed at its layout's size and
 * centred on the primary screen.
 */
#include "app/DovaneSplash.h"

#include "app/AboutDlg.h"
#include "app/SampleButton.h"
#include "widgets/StaticLink.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
const QColor kBackground(192, 192, 192);
}

QPixmap CDovaneSplash::Picture()
{
    QPixmap picture(kPictureWidth, kPictureHeight);
    // The picture is filled first, so transparent areas of the SVG show the same grey as the
    // window.
    picture.fill(kBackground);
    QSvgRenderer image(QStringLiteral(":/images/splash.svg"));
    QPainter painter(&picture);
    // The SVG is scaled to the whole picture size, whatever its own size is.
    image.render(&painter, QRectF(0, 0, kPictureWidth, kPictureHeight));
    return picture;
}

QAbstractButton* CDovaneSplash::PictureButton() const { return picture_; }

CDovaneSplash::CDovaneSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint),
      picture_(new CSampleButton(Picture(), this)),
      continue_(new QPushButton(tr("Continue..."), this)),
      doNotShow_(new QCheckBox(tr("Do not show again"), this)),
      link_(new CStaticLink(CAboutDlg::WebSiteName(), this))
{
    // The window is non-modal, so start-up continues while it is shown.
    setModal(false);
    setWindowTitle(QStringLiteral("Tavrin"));
    // The window and button colours match the picture's grey background.
    QPalette grey = palette();
    grey.setColor(QPalette::Window, kBackground);
    grey.setColor(QPalette::Button, kBackground);
    grey.setColor(QPalette::Disabled, QPalette::WindowText, QColor(96, 96, 96));
    setPalette(grey);
    setAutoFillBackground(true);

    continue_->setObjectName("continue");
    continue_->setDefault(true);
    // Switching the splash off is done in the Options dialog.
    doNotShow_->setEnabled(false);
    link_->SetTarget(CAboutDlg::WebAddress());
    link_->setToolTip(tr("Visit Brennick web site"));
    connect(continue_, &QPushButton::clicked, this, &CDovaneSplash::continueClicked);
    picture_->setObjectName("picture");
    picture_->setAccessibleName(tr("Open Sample dataset"));
    connect(picture_, &CSampleButton::clicked, this, &CDovaneSplash::pictureClicked);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 6, 8, 8);
    row->addWidget(link_);
    row->addStretch(1);
    row->addWidget(doNotShow_);
    row->addSpacing(6);
    row->addWidget(continue_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture_);
    layout->addLayout(row);
    // The size is fixed to the size hint after the layout is complete.
    setFixedSize(sizeHint());

    // With no primary screen, the window keeps its default position. Otherwise it is centred on
    // the screen's available area.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}
