/*
 * Draws one socket's tile and keeps its state, step, bar and timer in step with what the window
 * reports. The constructor lays the labels out in a grid, and showState recolours the whole frame
 * through its palette. Call setPlan before showWaiting and showStep, because the bar's position
 * comes from the plan's shares: showStep finds where the running step starts among them, and
 * showOverallProgress maps progress within that step onto one 0–1000 bar. refreshCaptions redraws
 * the texts from the stored state, step and counts.
 */
#include "productiontile.h"

#include "i18n/messages.h"
#include "operations/steps.h"
#include "progress.h"
#include "session/roundtally.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

using at89::i18n::languageIndex;
using at89::i18n::Message;
using at89::i18n::messageText;
using at89::operations::Step;
using at89::operations::stepButtonName;
using at89::session::ChipOutcome;
using at89::session::chipOutcomeOf;
using at89::session::durationText;
using at89::session::PortOutcome;

namespace at89::gui {

namespace {

// The bar runs across all the steps: 1000 is the chip done.
constexpr int kBarRange = 1000;

// The object name lets the label be found by name. Selectable text lets an operator copy a port,
// serial number or reason.
QLabel* namedLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Scales whatever font the widget inherits, so the tile's proportions follow the application's
// font size.
void scaleFont(QWidget* widget, double scale, bool bold)
{
    QFont font = widget->font();
    font.setBold(bold);
    font.setPointSizeF(font.pointSizeF() * scale);
    widget->setFont(font);
}

// Each state's colours: the tile's ground, its text, and the bar's. The word and the icon say
// the same for anyone who cannot tell the colours apart.
struct StateLook {
    QColor ground;
    QColor text;
    QColor bar;
    QStyle::StandardPixmap icon;
};

// Idle takes its colours from the palette passed in, so an idle tile looks like the window around
// it. Every other state has fixed colours that do not depend on the theme.
StateLook lookOf(ProductionTile::State state, const QPalette& normal)
{
    switch (state) {
    case ProductionTile::State::Idle:
        return { normal.color(QPalette::Window), normal.color(QPalette::WindowText),
            normal.color(QPalette::Highlight), QStyle::SP_MediaPause };
    case ProductionTile::State::Waiting:
        return { QColor(0xe0, 0xe0, 0xe0), Qt::black, QColor(0x15, 0x65, 0xc0),
            QStyle::SP_BrowserReload };
    case ProductionTile::State::Running:
        return { QColor(0xbb, 0xde, 0xfb), Qt::black, QColor(0x15, 0x65, 0xc0),
            QStyle::SP_MediaPlay };
    case ProductionTile::State::Passed:
        return { QColor(0x2e, 0x7d, 0x32), Qt::white, QColor(0x1b, 0x5e, 0x20),
            QStyle::SP_DialogApplyButton };
    case ProductionTile::State::Failed:
        return { QColor(0xc6, 0x28, 0x28), Qt::white, QColor(0x7f, 0x00, 0x00),
            QStyle::SP_MessageBoxCritical };
    case ProductionTile::State::Stopped:
        return { QColor(0xff, 0xb3, 0x00), Qt::black, QColor(0x7f, 0x5a, 0x00),
            QStyle::SP_MediaStop };
    }
    // Reached only if state holds a value outside the enum; the look is then all defaults.
    return {};
}

} // namespace

ProductionTile::ProductionTile(QWidget* parent)
    : QFrame(parent)
    , m_stateIcon(namedLabel("stateIcon", this))
    , m_portLabel(namedLabel("portLabel", this))
    , m_stateLabel(namedLabel("stateLabel", this))
    , m_deviceLabel(namedLabel("deviceLabel", this))
    , m_stepLabel(namedLabel("stepLabel", this))
    , m_resultLabel(namedLabel("resultLabel", this))
    , m_progressBar(new QProgressBar(this))
    , m_serialLabel(namedLabel("serialLabel", this))
    , m_timeLabel(namedLabel("timeLabel", this))
    , m_socketCountsLabel(namedLabel("socketCountsLabel", this))
    , m_runAgainButton(new QPushButton(this))
{
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    setAutoFillBackground(true);
    setMinimumWidth(220);
    scaleFont(m_portLabel, 1.8, true);
    scaleFont(m_stateLabel, 2.0, true);
    scaleFont(m_serialLabel, 1.2, true);
    scaleFont(m_timeLabel, 1.2, false);
    scaleFont(m_stepLabel, 1.2, false);
    scaleFont(m_resultLabel, 1.2, true);
    m_stateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_deviceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_resultLabel->setWordWrap(true);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, kBarRange);
    m_progressBar->setFixedHeight(12);
    m_runAgainButton->setObjectName(QStringLiteral("runAgainButton"));
    // Hidden until showOutcome reports a failure or a stop.
    m_runAgainButton->hide();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setVerticalSpacing(3);
    layout->addWidget(m_stateIcon, 0, 0);
    layout->addWidget(m_portLabel, 0, 1);
    layout->addWidget(m_stateLabel, 0, 2, 1, 2);
    // The step while a chip runs and the reason after it: one place, one of them at a time.
    layout->addWidget(m_stepLabel, 1, 0, 1, 3);
    // Both labels share one cell: showWaiting clears the result, and showOutcome clears the step,
    // so only one of them has text.
    layout->addWidget(m_resultLabel, 1, 0, 1, 3);
    layout->addWidget(m_deviceLabel, 1, 3);
    layout->addWidget(m_progressBar, 2, 0, 1, 4);
    layout->addWidget(m_serialLabel, 3, 0, 1, 2);
    layout->addWidget(m_timeLabel, 3, 2);
    layout->addWidget(m_socketCountsLabel, 4, 0, 1, 3);
    // The button spans rows 3 and 4 of the last column, beside the serial, time and count lines.
    layout->addWidget(m_runAgainButton, 3, 3, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    layout->setColumnStretch(1, 1);
    // The empty row 5 takes the spare height, so the content stays at the top of a tall tile.
    layout->setRowStretch(5, 1);

    connect(m_runAgainButton, &QPushButton::clicked, this, &ProductionTile::runAgainClicked);
    // State first: refreshCaptions redraws through showState(m_state) and needs the state word's
    // font in place to size the icon.
    showState(State::Idle);
    refreshCaptions();
}

void ProductionTile::setPort(const QString& port, const QString& device)
{
    m_portLabel->setText(port);
    m_deviceLabel->setText(device);
    m_portLabel->setToolTip(device);
}

void ProductionTile::setHeld(const QString& text)
{
    // The text shares the step label, so showWaiting and showStep overwrite it once a round
    // starts.
    m_stepLabel->setText(text);
}

void ProductionTile::setPlan(std::vector<std::pair<Step, int>> plan)
{
    m_plan = std::move(plan);
    // The total is what the bar's 1000 stands for. A plan with no shares leaves m_planTotal at 0,
    // and showOverallProgress then leaves the bar alone.
    m_planTotal = 0;
    for (const auto& [step, share] : m_plan)
        m_planTotal += share;
}

void ProductionTile::showWaiting(const QString& serialNumber)
{
    // The old step is dropped so that refreshCaptions cannot bring back a step name from the chip
    // before.
    m_step.reset();
    m_stepStart = 0;
    m_stepShare = 0;
    // Restarts the clock that showElapsed reads.
    m_started.start();
    m_progressBar->reset();
    m_progressBar->setRange(0, kBarRange);
    m_stepLabel->clear();
    m_resultLabel->clear();
    m_serialLabel->setText(
        serialNumber.isEmpty() ? QString() : messageText(Message::TileSerial).arg(serialNumber));
    m_timeLabel->setText(durationText(0));
    m_runAgainButton->hide();
    showState(State::Waiting);
}

// The plan's shares are summed up to the step. With Identify 800, Erase 300 and Program 15360,
// showStep(Program) gives a start of 1100 and a share of 15360. A step missing from the plan
// leaves the start at the total and a share of 0, which puts the bar at the end.
void ProductionTile::showStep(Step step)
{
    m_step = step;
    m_stepLabel->setText(stepButtonName(step));
    // The bar goes on from where the steps before left it.
    m_stepStart = 0;
    m_stepShare = 0;
    for (const auto& [planned, share] : m_plan) {
        if (planned == step) {
            m_stepShare = share;
            break;
        }
        m_stepStart += share;
    }
    // Puts the bar at the start of this step before any progress arrives.
    showOverallProgress(1, 0);
    // Repaints the palette only on the first step of a chip, not on every step.
    if (m_state != State::Running)
        showState(State::Running);
}

void ProductionTile::showProgress(int maximum, int position)
{
    showOverallProgress(maximum, position);
}

void ProductionTile::showOverallProgress(int maximum, int position)
{
    if (m_planTotal <= 0)
        return;
    // Position is clamped into 0..maximum. A maximum of zero or less counts as no progress within
    // the step.
    const double part = maximum > 0 ? double(std::clamp(position, 0, maximum)) / maximum : 0.0;
    // With a total of 16460 and Program (start 1100, share 15360) half done: (1100 + 0.5 × 15360)
    // × 1000 / 16460 = 533.
    const int done = int((m_stepStart + part * m_stepShare) * kBarRange / m_planTotal);
    gui::showProgress(*m_progressBar, kBarRange, std::min(done, kBarRange));
}

void ProductionTile::showElapsed()
{
    // A finished tile keeps the duration showOutcome wrote. The time is shown in whole seconds.
    if (m_state == State::Running || m_state == State::Waiting)
        m_timeLabel->setText(QStringLiteral("%1 s").arg(m_started.elapsed() / 1000));
}

void ProductionTile::showOutcome(const PortOutcome& outcome, const QString& serialNumber)
{
    const ChipOutcome chip = chipOutcomeOf(outcome);
    const bool passed = chip == ChipOutcome::Passed;
    m_stepLabel->clear();
    // Only a pass fills the bar; after a failure or a stop it stays where the chip got to.
    if (passed)
        gui::showProgress(*m_progressBar, kBarRange, kBarRange);
    m_serialLabel->setText(
        serialNumber.isEmpty() ? QString() : messageText(Message::TileSerial).arg(serialNumber));
    m_timeLabel->setText(durationText(outcome.durationMs));
    // Shown after a failure or a stop, so the operator can run this socket again alone.
    m_runAgainButton->setVisible(!passed);
    // The reason in words; the first of the errors tells more.
    m_resultLabel->setText(outcome.result.in(languageIndex()).trimmed());
    m_resultLabel->setToolTip(outcome.errors.join(QLatin1Char('\n')));
    // Any outcome other than passed or stopped shows as Failed.
    showState(passed                       ? State::Passed
            : chip == ChipOutcome::Stopped ? State::Stopped
                                           : State::Failed);
}

void ProductionTile::showSocketCounts(const session::SocketCounts& counts)
{
    // Kept so that refreshCaptions can write the same counts again in another language.
    m_socketCounts = counts;
    m_socketCountsLabel->setText(
        tr("This socket: %1 passed, %2 failed").arg(counts.passed).arg(counts.failed));
}

void ProductionTile::setRunAgainEnabled(bool enabled)
{
    m_runAgainButton->setEnabled(enabled);
}

void ProductionTile::refreshCaptions()
{
    m_runAgainButton->setText(messageText(Message::TileRunAgain));
    // The step name is written again only while a chip runs. Otherwise the label holds held-port
    // text or nothing, and it is left as it is.
    if (m_state == State::Running && m_step)
        m_stepLabel->setText(stepButtonName(*m_step));
    showState(m_state);
    showSocketCounts(m_socketCounts);
}

void ProductionTile::showState(State state)
{
    m_state = state;
    QString word;
    switch (state) {
    case State::Idle:
        word = tr("IDLE");
        break;
    case State::Waiting:
        word = tr("WAIT");
        break;
    case State::Running:
        word = tr("RUN");
        break;
    case State::Passed:
        word = tr("PASS");
        break;
    case State::Failed:
        word = tr("FAIL");
        break;
    case State::Stopped:
        word = tr("STOP");
        break;
    }
    m_stateLabel->setText(word);
    // Starts from the application's palette for this widget, not the tile's own, so Idle goes back
    // to the normal colours rather than the last state's.
    const StateLook look = lookOf(state, QApplication::palette(this));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look.ground);
    colours.setColor(QPalette::WindowText, look.text);
    colours.setColor(QPalette::Highlight, look.bar);
    setPalette(colours);
    // The icon is as tall as a line of the state word.
    const int iconSize = m_stateLabel->fontMetrics().height();
    m_stateIcon->setPixmap(style()->standardIcon(look.icon).pixmap(iconSize, iconSize));
}

} // namespace at89::gui
