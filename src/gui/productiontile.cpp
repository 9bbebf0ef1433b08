#include "productiontile.h"

#include "i18n/messages.h"
#include "operations/steps.h"
#include "progress.h"
#include "session/roundtally.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

using at89::i18n::languageIndex;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::operations::Step;
using at89::operations::stepButtonName;
using at89::session::durationText;
using at89::session::kRunSucceeded;
using at89::session::PortOutcome;

namespace at89::gui {

namespace {

QLabel* namedLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ProductionTile::ProductionTile(QWidget* parent)
    : QFrame(parent)
    , m_portLabel(namedLabel("portLabel", this))
    , m_deviceLabel(namedLabel("deviceLabel", this))
    , m_stepLabel(namedLabel("stepLabel", this))
    , m_progressBar(new QProgressBar(this))
    , m_resultIcon(namedLabel("resultIcon", this))
    , m_resultLabel(namedLabel("resultLabel", this))
    , m_serialLabel(namedLabel("serialLabel", this))
    , m_timeLabel(namedLabel("timeLabel", this))
    , m_runAgainButton(new QPushButton(this))
{
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(220);
    QFont portFont = m_portLabel->font();
    portFont.setBold(true);
    portFont.setPointSizeF(portFont.pointSizeF() * 1.3);
    m_portLabel->setFont(portFont);
    m_deviceLabel->setWordWrap(true);
    m_resultLabel->setWordWrap(true);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_runAgainButton->setObjectName(QStringLiteral("runAgainButton"));
    m_runAgainButton->hide();

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_portLabel, 0, 0, 1, 2);
    layout->addWidget(m_deviceLabel, 1, 0, 1, 2);
    layout->addWidget(m_stepLabel, 2, 0, 1, 2);
    layout->addWidget(m_progressBar, 3, 0, 1, 2);
    layout->addWidget(m_resultIcon, 4, 0, Qt::AlignTop);
    layout->addWidget(m_resultLabel, 4, 1);
    layout->addWidget(m_serialLabel, 5, 0, 1, 2);
    layout->addWidget(m_timeLabel, 6, 0);
    layout->addWidget(m_runAgainButton, 6, 1, Qt::AlignRight);
    layout->setColumnStretch(1, 1);

    connect(m_runAgainButton, &QPushButton::clicked, this, &ProductionTile::runAgainClicked);
    refreshCaptions();
}

void ProductionTile::setPort(const QString& port, const QString& device)
{
    m_portLabel->setText(port);
    m_deviceLabel->setText(device);
}

void ProductionTile::setHeld(const QString& text)
{
    m_stepLabel->setText(text);
}

void ProductionTile::showWaiting()
{
    m_failed = false;
    m_step.reset();
    m_progressBar->reset();
    m_serialLabel->clear();
    m_timeLabel->clear();
    m_runAgainButton->hide();
    showState(State::Waiting, messageText(Message::TileWaiting));
}

void ProductionTile::showStep(Step step)
{
    m_step = step;
    m_stepLabel->setText(stepButtonName(step));
    m_progressBar->reset();
    if (m_state != State::Running)
        showState(State::Running, QString());
}

void ProductionTile::showProgress(int maximum, int position)
{
    gui::showProgress(*m_progressBar, maximum, position);
}

void ProductionTile::showOutcome(const PortOutcome& outcome, const QString& serialNumber)
{
    const bool passed = outcome.status == kRunSucceeded;
    m_failed = !passed;
    m_stepLabel->clear();
    if (passed)
        m_progressBar->setValue(m_progressBar->maximum());
    m_serialLabel->setText(
        serialNumber.isEmpty() ? QString() : messageText(Message::TileSerial).arg(serialNumber));
    m_timeLabel->setText(durationText(outcome.durationMs));
    m_runAgainButton->setVisible(!passed);
    showState(passed ? State::Passed : State::Failed, outcome.result.in(languageIndex()).trimmed());
}

void ProductionTile::setRunAgainEnabled(bool enabled)
{
    m_runAgainButton->setEnabled(enabled);
}

void ProductionTile::refreshCaptions()
{
    m_runAgainButton->setText(messageText(Message::TileRunAgain));
    if (m_state == State::Running && m_step)
        m_stepLabel->setText(stepButtonName(*m_step));
}

// The result in words, with an icon of its own for each state: never told by colour alone.
void ProductionTile::showState(State state, const QString& text)
{
    m_state = state;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (state) {
    case State::Passed:
        icon = QStyle::SP_DialogApplyButton;
        break;
    case State::Failed:
        icon = QStyle::SP_MessageBoxCritical;
        break;
    case State::Waiting:
        icon = QStyle::SP_BrowserReload;
        break;
    case State::Running:
        icon = QStyle::SP_MediaPlay;
        break;
    case State::Idle:
        break;
    }
    if (icon == QStyle::SP_CustomBase)
        m_resultIcon->clear();
    else
        m_resultIcon->setPixmap(style()->standardIcon(icon).pixmap(24, 24));
    m_resultLabel->setText(text);
}

} // namespace at89::gui
