/*
 * Shows one dialog of a parsed description at a time in a single frameless window. ShowDialog
 * loads the background, builds an input area and a fade per element, composes the resting pictures
 * into m_composed and starts the window fade; pointer events then change the hover, pressed and
 * isDown flags from which paintEvent picks pictures. Commands go from a button's release or a
 * switch's press to RunDialogCommand, which calls the host or closes the dialog. m_showCount grows
 * with each show and close, and the loops that run commands compare it afterwards, because a
 * command may have removed the elements.
 */
#include "TCoolDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "TDialogPicture.h"
#include "components/TBookPicture.h"
#include "components/TCaptionPainter.h"
#include "components/TEffBtnCar.h"
#include "components/TEffCar.h"
#include "components/TInputArea.h"
#include "foundation/ConfigReaders.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"
#include "foundation/TSettingsStore.h"
#include "model/TDialogParser.h"
#include "search/RFoundPages.h"

namespace discbook {

namespace {

// Handed to the fade of every button and switch, so they all use one value.
constexpr int kFadeStep = 4;

// All four edges are excluded: with edges 10 and 30 an x of 11 to 29 hits, while 10 and 30 miss.
bool inside(const QRect& edges, QPoint p)
{
    return edges.left() < p.x() && p.x() < edges.right() && edges.top() < p.y() && p.y() < edges.bottom();
}

// Left, top, right and bottom edges of an element whose up picture has size.
QRect edgesAt(int left, int top, QSize size)
{
    // right() and bottom() hold the edges, not the last pixel: left 10 and width 20 give right()
    // 30, where a plain QRect of that width gives 29. Code that needs the pixel area subtracts
    // one.
    QRect edges;
    edges.setCoords(left, top, left + size.width(), top + size.height());
    return edges;
}

// "stopfindnext" matches here too because it contains "findnext", so callers test for the stop
// command first.
bool isFindCommand(const QByteArray& command)
{
    return command == "findtxtall" || command.contains("findtxtlimit") || command.contains("findtxtcontents")
        || command.contains("findnext");
}

// Either direction counts, so the toggle is recognised whichever of its two commands carries the
// search.
bool isSearchToggle(const RSwthOne& sw)
{
    return TCodePage::equalsAsciiNoCase(sw.commandUp, "findnext1")
        || TCodePage::equalsAsciiNoCase(sw.commandDown, "findnext1");
}

}  // namespace

TCoolDialog::TCoolDialog(RDialogSet dialogs, TSettingsStore* store, RCoolDialogHost host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_dialogs(std::move(dialogs)),
      m_store(store),
      m_host(std::move(host))
{
    // Qt no longer clears the window before painting, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, moves arrive only while a button is held and nothing would react to
    // hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_windowFade = new TEffCar(this, this);
    // The same fade object serves every dialog; the host is told of visibility changes only while
    // the search dialog is the current one.
    m_windowFade->SetOnFadeVisibility([this](bool shown) {
        if (m_current == kSearchDialog && m_host.fadeVisibility)
            m_host.fadeVisibility(shown);
    });
    readStoredStates();
    // Installed on the application so that keys meant for child controls pass through eventFilter
    // first.
    qApp->installEventFilter(this);
}

// The filter is removed first, so no application event enters eventFilter while the members go;
// the element fades are stopped before the window fade is deleted.
TCoolDialog::~TCoolDialog()
{
    qApp->removeEventFilter(this);
    releaseElements();
    delete m_windowFade;
    m_windowFade = nullptr;
}

// A missing file and one that fails to parse both give an empty set, so a caller cannot tell them
// apart and needs no exception handling.
RDialogSet TCoolDialog::ReadDialogs(const QByteArray& programDirectory)
{
    const QByteArray path = programDirectory + "Dialog.txt";
    if (!ResourceExists(path))
        return RDialogSet();
    try {
        return TDialogParser::fromFile(path).parse();
    } catch (const std::exception&) {
        return RDialogSet();
    }
}

// The two indexes are joined without a separator: dialog 1, switch 2 gives "SwOneD12". Changing
// the form, or the order of switches in the description, detaches the states already stored.
QByteArray TCoolDialog::SwitchOneValue(int dialogIndex, int switchIndex)
{
    return "SwOneD" + QByteArray::number(dialogIndex) + QByteArray::number(switchIndex);
}

QByteArray TCoolDialog::SwitchGroupValue(int dialogIndex, int switchIndex)
{
    return "SwGrpD" + QByteArray::number(dialogIndex) + QByteArray::number(switchIndex);
}

// Loads the states of all dialogs at once, before the first show, and only for switches marked as
// stored. From then on the isDown flags in m_dialogs are the live state.
void TCoolDialog::readStoredStates()
{
    if (!m_store)
        return;
    for (size_t d = 0; d < m_dialogs.dialogs.size(); ++d) {
        RDialog& dialog = m_dialogs.dialogs[d];
        for (size_t i = 0; i < dialog.switchesOne.size(); ++i)
            if (dialog.switchesOne[i].stored)
                if (const auto value = m_store->readBool(SwitchOneValue(int(d), int(i))))
                    dialog.switchesOne[i].isDown = *value;
        for (size_t i = 0; i < dialog.switchesGroup.size(); ++i)
            if (dialog.switchesGroup[i].stored)
                if (const auto value = m_store->readBool(SwitchGroupValue(int(d), int(i))))
                    dialog.switchesGroup[i].isDown = *value;
    }
}

// Saves the current dialog only, so m_current must still name the dialog being closed when
// teardown calls this.
void TCoolDialog::writeStoredStates()
{
    const RDialog* dialog = dialogRecord();
    if (!m_store || !dialog)
        return;
    // Gathered first so that the store gets a single write, and none when the dialog has no stored
    // switch.
    QList<QPair<QByteArray, bool>> states;
    for (size_t i = 0; i < dialog->switchesOne.size(); ++i)
        if (dialog->switchesOne[i].stored)
            states.append({SwitchOneValue(m_current, int(i)), dialog->switchesOne[i].isDown});
    for (size_t i = 0; i < dialog->switchesGroup.size(); ++i)
        if (dialog->switchesGroup[i].stored)
            states.append({SwitchGroupValue(m_current, int(i)), dialog->switchesGroup[i].isDown});
    if (!states.isEmpty())
        m_store->writeBools(states);
}

// Gives the changeable record whose isDown flags the switches turn over; null before the first
// show, when m_current is -1. Closing does not reset m_current.
RDialog* TCoolDialog::dialogRecord()
{
    if (m_current < 0 || size_t(m_current) >= m_dialogs.dialogs.size())
        return nullptr;
    return &m_dialogs.dialogs[size_t(m_current)];
}

// ---- showing -------------------------------------------------------------------------

int TCoolDialog::ShowDialog(int index, const QString& text)
{
    const RDialog* record = m_dialogs.at(index);
    if (!record)
        return kNotShown;
    const QByteArray programDirectory = ProcessPaths().programDirectory;
    // Loaded before anything is released, so a failed call leaves a dialog that is already shown
    // untouched.
    const QImage picture = TBookPicture::Load(programDirectory + record->picture);
    if (picture.isNull())
        return kNotShown;

    // Showing again replaces the dialog shown.
    releaseElements();
    delete m_results;
    m_results = nullptr;
    m_closePending = false;
    m_current = index;
    // Tells a command loop still running for the previous dialog that its elements are gone.
    ++m_showCount;
    const RDialog& dialog = *record;
    buildElements(dialog, programDirectory);

    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The limit for widening is the screen's available width, but never less than the picture: a
    // 400 pixel picture on a 360 pixel screen still gets 400.
    const int maxWidth = screen ? screen->availableGeometry().width() : picture.width();
    RComposedPicture composed =
        TDialogPicture::Compose(picture, dialog.hasText ? &dialog.text : nullptr, text, qMax(maxWidth, picture.width()));
    m_composed = composed.picture;
    m_widening = composed.widening;
    // The shift has to come before composeElements, which paints the up pictures at the elements'
    // current places.
    placeButtons(dialog, m_widening);
    composeElements();
    if (m_host.searchFormShown)
        m_host.searchFormShown(this, index == kSearchDialog);

    setFixedSize(m_composed.size());
    // Kept because an empty search result collapses the window, and showResultsList needs the
    // height to grow back to.
    m_fullHeight = m_composed.height();
    centreOverMainWindow();

    // A group switch that is on runs its command as the dialog opens.
    const int shownAs = m_showCount;
    for (size_t i = 0; i < dialog.switchesGroup.size() && shownAs == m_showCount; ++i) {
        // A copy, fetched anew on each pass, because the command may run code that changes the
        // switches.
        const RSwthGrp sw = m_dialogs.dialogs[size_t(index)].switchesGroup[i];
        if (sw.isDown)
            RunDialogCommand(sw.command, sw.sound);
    }
    // A command has closed this dialog or shown another one; going on would bring the window up
    // again over that outcome.
    if (shownAs != m_showCount || m_current != index)
        return kShown;
    m_windowFade->StartWindowFade();
    show();
    raise();
    activateWindow();
    return kShown;
}

// Each element takes its size from its up picture. When that picture is null the edges coincide,
// inside() never hits, and the element stays out of reach of the pointer.
void TCoolDialog::buildElements(const RDialog& dialog, const QByteArray& dir)
{
    for (const RDialogButton& button : dialog.buttons) {
        const QImage up = TBookPicture::Load(dir + button.picUp);
        RShown& shown = addShown(m_buttons, edgesAt(button.left, button.top, up.size()), button.hint);
        shown.up = up;
        shown.move = TBookPicture::Load(dir + button.picMove);
        shown.down = TBookPicture::Load(dir + button.picDown);
        shown.command = button.command;
        shown.sound = button.sound;
    }
    // Generic because both switch kinds name their four pictures alike; it returns the new entry
    // so that group switches can add captions.
    auto loadSwitch = [&](std::vector<RShown>& list, const auto& sw) -> RShown& {
        const QImage up = TBookPicture::Load(dir + sw.picUp);
        RShown& shown = addShown(list, edgesAt(sw.left, sw.top, up.size()), sw.hint);
        shown.up = up;
        shown.moveUp = TBookPicture::Load(dir + sw.picMoveUp);
        shown.moveDown = TBookPicture::Load(dir + sw.picMoveDown);
        shown.down = TBookPicture::Load(dir + sw.picDown);
        return shown;
    };
    for (const RSwthOne& sw : dialog.switchesOne)
        loadSwitch(m_switchesOne, sw);
    for (const RSwthGrp& sw : dialog.switchesGroup) {
        RShown& shown = loadSwitch(m_switchesGroup, sw);
        const QRect caption(QPoint(sw.textLeft, sw.textTop), QPoint(sw.textRight, sw.textBottom));
        // Captions are painted into the pictures themselves, so hover changes and fades carry the
        // text along. The two off pictures get captionUp, the two on pictures captionDown.
        auto draw = [&](QImage& image, const QByteArray& text, const char* state) {
            if (!text.isEmpty())
                TCaptionPainter::draw(image, text, caption, TCaptionPainter::switchGroupStyle(sw, state));
        };
        draw(shown.up, sw.captionUp, "up");
        draw(shown.moveUp, sw.captionUp, "mvup");
        draw(shown.moveDown, sw.captionDown, "mvdn");
        draw(shown.down, sw.captionDown, "dn");
    }
}

// The returned reference points into the vector and lasts only until the next element is added to
// the same list.
TCoolDialog::RShown& TCoolDialog::addShown(std::vector<RShown>& list, QRect rect, const QByteArray& hint)
{
    list.emplace_back();
    RShown& shown = list.back();
    shown.rect = rect;
    // An unset hintsOn counts as on. The option is read while the elements are built, so a change
    // shows in these tooltips at the next ShowDialog.
    const bool hints = !m_host.hintsOn || m_host.hintsOn();
    TInputArea::RSink sink;
    sink.move = [this](QPoint p, Qt::KeyboardModifiers) { DialogMouseMove(p); };
    sink.press = [this](Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m) { DialogMouseDown(b, p, m); };
    sink.release = [this](Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers) { DialogMouseUp(b, p); };
    // One is taken off the right and bottom edges to get the last pixel: edges 10 and 30 become
    // pixels 10 to 29, the picture's 20.
    shown.control = new TInputArea(this, QRect(rect.topLeft(), QPoint(rect.right() - 1, rect.bottom() - 1)),
                                   hints ? TCodePage::toUnicode(hint) : QString(), std::move(sink));
    shown.control->show();
    // The number is the element's position within its own list, so a button and a switch can carry
    // the same one.
    shown.effect = std::make_unique<TEffBtnCar>(int(list.size()) - 1, this, kFadeStep);
    return shown;
}

// Each fade is stopped before its input area and record go. The clear also ends every reference to
// an RShown, which is why command code copies what it needs beforehand.
void TCoolDialog::releaseElements()
{
    for (std::vector<RShown>* list : {&m_buttons, &m_switchesOne, &m_switchesGroup}) {
        for (RShown& shown : *list) {
            if (shown.effect)
                shown.effect->StopButtonFade();
            delete shown.control;
        }
        list->clear();
    }
}

// Spreads the width gained by a long text. With a widening of 50, "left" moves a button by 0,
// "middle" by 25 and any other value by 50; switches stay where they are.
void TCoolDialog::placeButtons(const RDialog& dialog, int widening)
{
    for (size_t i = 0; i < m_buttons.size() && i < dialog.buttons.size(); ++i) {
        const QByteArray& align = dialog.buttons[i].align;
        const int shift = align == "left" ? 0 : align == "middle" ? widening / 2 : widening;
        RShown& shown = m_buttons[i];
        shown.rect.translate(shift, 0);
        // The input area moves by the same amount as the rectangle, or clicks would land beside
        // the picture.
        shown.control->move(shown.control->pos() + QPoint(shift, 0));
    }
}

// Paints the resting look into the background, which lets paintEvent draw nothing extra for a
// button that is neither hovered nor pressed.
void TCoolDialog::composeElements()
{
    QPainter painter(&m_composed);
    for (const std::vector<RShown>* list : {&m_buttons, &m_switchesOne, &m_switchesGroup})
        for (const RShown& shown : *list)
            if (!shown.up.isNull())
                painter.drawImage(shown.rect.topLeft(), shown.up);
}

void TCoolDialog::centreOverMainWindow()
{
    QWidget* main = m_host.mainWindow ? m_host.mainWindow() : nullptr;
    QRect over;
    if (main)
        over = main->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    // Needs the final window size, so setFixedSize comes first. A 400 wide dialog over a window at
    // 100 that is 800 wide lands at 100 + 400 - 200 = 300.
    move(over.left() + over.width() / 2 - width() / 2, over.top() + over.height() / 2 - height() / 2);
}

// The null test covers calls made before the constructor has created the fade or after the
// destructor has deleted it.
bool TCoolDialog::Fading() const
{
    return m_windowFade && m_windowFade->Fading();
}

// ---- the results list ----------------------------------------------------------------

void TCoolDialog::ShowFoundPages(const RFoundPages& pages)
{
    if (pages.isEmpty()) {
        delete m_results;
        m_results = nullptr;
        // The width is kept, since a long text may have widened the dialog.
        setFixedSize(width(), kCollapsedHeight);
        return;
    }
    showResultsList(pages);
}

void TCoolDialog::showResultsList(const RFoundPages& pages)
{
    // The list is created on first need and refilled after that, so the click handler is connected
    // once and a click opens one page.
    if (!m_results) {
        m_results = new QListWidget(this);
        m_results->setFrameShape(QFrame::NoFrame);
        m_results->setGeometry(kResultsListRect);
        connect(m_results, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            // Rows follow the order of pages.Titles, so the row number serves as the index of the
            // found page.
            if (m_host.openFoundPage)
                m_host.openFoundPage(m_results->row(item));
        });
    }
    // Undoes an earlier collapse, which would otherwise leave the list below the window's lower
    // edge.
    setFixedSize(width(), m_fullHeight);
    m_results->clear();
    for (const QByteArray& title : pages.Titles)
        m_results->addItem(TCodePage::toUnicode(title));
    m_results->show();
}

// Buttons are searched before switches and only the first match gets the text. With hints off the
// tooltip is emptied instead.
void TCoolDialog::SetFindButtonHint(const QString& text)
{
    const RDialog* dialog = dialogRecord();
    if (!dialog)
        return;
    const bool hints = !m_host.hintsOn || m_host.hintsOn();
    auto tell = [&](RShown& shown) {
        if (shown.control)
            shown.control->setToolTip(hints ? text : QString());
    };
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].command == "findnext1") {
            tell(m_buttons[i]);
            return;
        }
    }
    for (size_t i = 0; i < m_switchesOne.size() && i < dialog->switchesOne.size(); ++i) {
        if (isSearchToggle(dialog->switchesOne[i])) {
            tell(m_switchesOne[i]);
            return;
        }
    }
}

void TCoolDialog::PressFindSwitch(bool on)
{
    const RDialog* dialog = dialogRecord();
    if (!dialog || !isVisible())
        return;
    for (size_t i = 0; i < m_switchesOne.size() && i < dialog->switchesOne.size(); ++i) {
        if (!isSearchToggle(dialog->switchesOne[i]))
            continue;
        if (dialog->switchesOne[i].isDown == on) {
            // inside() leaves out the edges, so the first point that hits is one pixel in from the
            // corner.
            const QPoint corner = m_switchesOne[i].rect.topLeft() + QPoint(1, 1);
            // Going through the normal press keeps its rules: nothing happens during the window
            // fade, and a command refused while a scan runs leaves the switch as it was.
            DialogMouseDown(Qt::LeftButton, corner, Qt::NoModifier);
        }
        return;
    }
}

// ---- commands ------------------------------------------------------------------------

bool TCoolDialog::takesCommand(const QByteArray& command) const
{
    // While a scan runs only its stop and the closing commands are taken: nothing may
    // start a second scan inside the first one.
    if (!m_host.searchRunning || !m_host.searchRunning())
        return true;
    // The stop test must come first: "stopfindnext" contains "findnext" and would otherwise be
    // refused as a search, leaving no command to end the scan.
    return command.contains("stopfindnext") || !isFindCommand(command);
}

void TCoolDialog::RunDialogCommand(const QByteArray& command, const QByteArray& sound)
{
    if (!takesCommand(command))
        return;
    // Handled ahead of the "findnext" branch, which would match this command as well, and before
    // the sound, so stopping is silent.
    if (command.contains("stopfindnext")) {
        if (m_host.stopSearch)
            m_host.stopSearch();
        return;
    }
    // The sound starts before the command, because a search or a close may take a while or remove
    // the dialog.
    playSound(sound);
    if (command == "findtxtall") {
        if (m_host.indexSearch)
            m_host.indexSearch();
        // Asked for after the search so that the list shows its outcome; a null result is treated
        // as no pages and collapses the dialog.
        const RFoundPages* found = m_host.foundPages ? m_host.foundPages() : nullptr;
        ShowFoundPages(found ? *found : RFoundPages());
    } else if (command.contains("findtxtlimit")) {
        if (m_host.limitedSearch)
            m_host.limitedSearch();
        // This search fills no list here: an empty set removes an old one and collapses the
        // dialog.
        ShowFoundPages(RFoundPages());
    } else if (command.contains("findtxtcontents")) {
        if (m_host.contentsSearch)
            m_host.contentsSearch();
        ShowFoundPages(RFoundPages());
    } else if (command.contains("findnext")) {
        if (m_host.findNext)
            m_host.findNext(ReadIntAt(command, 9));
    } else {
        // Every command that is not a search closes the dialog: "yes" gives 6, "no" gives 7,
        // anything else 2. The result is set before CloseDialog because teardown sends it out,
        // possibly only after a scan has ended.
        m_result = command == "yes" ? kResultYes : command == "no" ? kResultNo : kResultOther;
        CloseDialog();
    }
}

void TCoolDialog::playSound(const QByteArray& sound)
{
    // An empty name and "no" both mean silence. An unset soundsOn counts as on.
    if (sound.isEmpty() || sound == "no" || !m_host.playSound)
        return;
    if (m_host.soundsOn && !m_host.soundsOn())
        return;
    m_host.playSound(ProcessPaths().programDirectory + sound);
}

// ---- closing -------------------------------------------------------------------------

void TCoolDialog::CloseDialog()
{
    if (m_host.searchRunning && m_host.searchRunning()) {
        // The scan loop still runs on the stack: stop it and close once it has returned.
        m_closePending = true;
        // The pending flag is already set at this point, so a stop that leads straight to
        // SearchEnded still closes the dialog.
        if (m_host.stopSearch)
            m_host.stopSearch();
        return;
    }
    teardown();
}

// Does nothing unless a close is waiting; teardown clears the flag, so a second call does not
// close again.
void TCoolDialog::SearchEnded()
{
    if (m_closePending)
        teardown();
}

void TCoolDialog::teardown()
{
    m_closePending = false;
    // Counted before the elements are released, so a command that closed the dialog is noticed
    // when control returns to the loop that ran it.
    ++m_showCount;
    if (m_host.stopSearch)
        m_host.stopSearch();
    if (m_host.clearStatus)
        m_host.clearStatus();
    delete m_results;
    m_results = nullptr;
    // A null picture makes paintEvent fall back to a plain fill until the next show.
    m_composed = QImage();
    releaseElements();
    writeStoredStates();
    hide();
    if (m_host.closed)
        m_host.closed();
    // Sent last, with the window hidden and the states saved, so a slot that shows another dialog
    // is not undone by the steps above.
    emit dialogClosed(m_result);
}

// ---- painting ------------------------------------------------------------------------

const QImage& TCoolDialog::switchPicture(const RShown& shown, bool on) const
{
    // Returns a reference to one of the element's own pictures, so a caller can take the old look,
    // change a flag and then ask for the new one.
    if (on)
        return shown.hover ? shown.moveDown : shown.down;
    return shown.hover ? shown.moveUp : shown.up;
}

void TCoolDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (Fading()) {
        // While the window fades in, its frame stands for the whole dialog and no element is drawn
        // separately.
        m_windowFade->PaintFading(painter);
        return;
    }
    if (m_composed.isNull()) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
        return;
    }
    painter.drawImage(QPoint(0, 0), m_composed);
    if (m_host.paintExtras)
        m_host.paintExtras(painter);
    // A running element fade wins over the still picture, which takes over once the fade has
    // ended.
    auto draw = [&painter](const RShown& shown, const QImage* picture) {
        if (shown.effect && shown.effect->Fading() && !shown.effect->Result().isNull())
            painter.drawImage(shown.effect->Corner(), shown.effect->Result());
        else if (picture && !picture->isNull())
            painter.drawImage(shown.rect.topLeft(), *picture);
    };
    // Pressed is tested before hover, since a held button normally has both flags. A resting
    // button passes null because its up picture is already in m_composed.
    for (const RShown& shown : m_buttons)
        draw(shown, shown.pressed ? &shown.down : shown.hover ? &shown.move : nullptr);
    const RDialog* dialog = m_dialogs.at(m_current);
    // Switches are drawn in every state: m_composed holds only their off picture, which an on
    // switch has to cover.
    for (size_t i = 0; dialog && i < m_switchesOne.size() && i < dialog->switchesOne.size(); ++i)
        draw(m_switchesOne[i], &switchPicture(m_switchesOne[i], dialog->switchesOne[i].isDown));
    for (size_t i = 0; dialog && i < m_switchesGroup.size() && i < dialog->switchesGroup.size(); ++i)
        draw(m_switchesGroup[i], &switchPicture(m_switchesGroup[i], dialog->switchesGroup[i].isDown));
}

// ---- pointer -------------------------------------------------------------------------

void TCoolDialog::fade(RShown& element, const QImage& from, const QImage& to)
{
    // Blending needs two pictures of equal size. Otherwise any running fade is stopped and the new
    // state appears with the next repaint.
    if (element.effect && !from.isNull() && !to.isNull() && from.size() == to.size())
        element.effect->StartButtonFade(from, to, element.rect.topLeft());
    else if (element.effect)
        element.effect->StopButtonFade();
    // update() only schedules the repaint, so callers may still set hover, pressed or isDown after
    // this call.
    update(QRect(element.rect.topLeft(), element.rect.bottomRight()));
}

void TCoolDialog::DialogMouseMove(QPoint point)
{
    // A window drag takes the move first, so elements do not react while the dialog is being
    // moved.
    if (m_drag.Follow(*this))
        return;
    if (Fading() || !isVisible())
        return;
    for (RShown& button : m_buttons) {
        const bool in = inside(button.rect, point);
        if (in && !button.hover) {
            fade(button, button.up, button.move);
            button.hover = true;
        } else if (!in && button.hover) {
            fade(button, button.pressed ? button.down : button.move, button.up);
            button.hover = false;
            // Leaving cancels the press: letting go outside runs nothing, and coming back shows
            // the hover picture rather than the pressed one.
            button.pressed = false;
        }
    }
    RDialog* dialog = dialogRecord();
    if (!dialog)
        return;
    auto moveSwitches = [&](std::vector<RShown>& shownList, auto& records) {
        for (size_t i = 0; i < shownList.size() && i < records.size(); ++i) {
            RShown& shown = shownList[i];
            const bool on = records[i].isDown;
            const bool in = inside(shown.rect, point);
            // Only crossing the edge starts a fade; otherwise each small move over the switch
            // would restart it.
            if (in == shown.hover)
                continue;
            // Taken before hover changes, because switchPicture chooses by that flag.
            const QImage& from = switchPicture(shown, on);
            shown.hover = in;
            fade(shown, from, switchPicture(shown, on));
        }
    };
    moveSwitches(m_switchesOne, dialog->switchesOne);
    moveSwitches(m_switchesGroup, dialog->switchesGroup);
}

void TCoolDialog::DialogMouseDown(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers)
{
    // Any button works the dialog, as it works the skin of the main window.
    if (Fading())
        return;
    for (RShown& shown : m_buttons) {
        if (inside(shown.rect, point) && !shown.pressed) {
            // A refused command swallows the press, so the button neither looks pressed nor starts
            // a drag.
            if (!takesCommand(shown.command))
                return;
            fade(shown, shown.move, shown.down);
            // Only marks the button; its command runs in DialogMouseUp, while switches run theirs
            // on the press.
            shown.pressed = true;
            return;
        }
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    if (pressSwitchOne(point, shift) || pressSwitchGroup(point))
        return;
    // Reached when no element took the press, so the dialog is dragged by its empty areas.
    m_drag.Start(*this, button);
}

bool TCoolDialog::pressSwitchOne(QPoint point, bool shift)
{
    RDialog* dialog = dialogRecord();
    for (size_t i = 0; dialog && i < m_switchesOne.size() && i < dialog->switchesOne.size(); ++i) {
        RShown& shown = m_switchesOne[i];
        if (!inside(shown.rect, point))
            continue;
        RSwthOne& sw = dialog->switchesOne[i];
        // Picks the command of the state being entered: a switch that is off runs commandDown, one
        // that is on runs commandUp.
        const QByteArray command = sw.isDown ? sw.commandUp : sw.commandDown;
        // Returning true without a change still counts as handled, which keeps the caller from
        // starting a drag.
        if (!takesCommand(command))
            return true;
        const QImage& from = switchPicture(shown, sw.isDown);
        // Turned over before the command runs, so a command that closes the dialog has the new
        // state saved by teardown.
        sw.isDown = !sw.isDown;
        fade(shown, from, switchPicture(shown, sw.isDown));
        runSwitchCommand(command, sw.sound, shift);
        return true;
    }
    return false;
}

bool TCoolDialog::pressSwitchGroup(QPoint point)
{
    RDialog* dialog = dialogRecord();
    for (size_t i = 0; dialog && i < m_switchesGroup.size() && i < dialog->switchesGroup.size(); ++i) {
        RShown& shown = m_switchesGroup[i];
        if (!inside(shown.rect, point))
            continue;
        RSwthGrp& sw = dialog->switchesGroup[i];
        // Pressing the switch that is already on changes nothing, so a press can never leave a
        // group without a choice.
        if (sw.isDown || !takesCommand(sw.command))
            return true;
        fade(shown, switchPicture(shown, false), switchPicture(shown, true));
        for (size_t j = 0; j < dialog->switchesGroup.size() && j < m_switchesGroup.size(); ++j) {
            RSwthGrp& other = dialog->switchesGroup[j];
            // Only switches with the same group value are turned off; other groups in the dialog
            // keep their choice.
            if (j == i || other.group != sw.group || !other.isDown)
                continue;
            fade(m_switchesGroup[j], switchPicture(m_switchesGroup[j], true), switchPicture(m_switchesGroup[j], false));
            other.isDown = false;
        }
        sw.isDown = true;
        // All flags are final before the command runs, and it works from a copy because it may
        // close or replace the dialog.
        const RSwthGrp chosen = sw;
        RunDialogCommand(chosen.command, chosen.sound);
        return true;
    }
    return false;
}

// With Shift held the switch still changes its state and picture, but neither its command nor its
// sound runs.
void TCoolDialog::runSwitchCommand(const QByteArray& command, const QByteArray& sound, bool shift)
{
    if (!shift)
        RunDialogCommand(command, sound);
}

void TCoolDialog::DialogMouseUp(Qt::MouseButton button, QPoint point)
{
    if (m_drag.End(button) || Fading())
        return;
    // Compared after each command to learn whether m_buttons still holds the elements being looped
    // over.
    const int shownAs = m_showCount;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        RShown& shown = m_buttons[i];
        if (!inside(shown.rect, point))
            continue;
        if (shown.pressed) {
            shown.pressed = false;
            fade(shown, shown.down, shown.move);
            // Copied because RunDialogCommand takes references, and closing the dialog destroys
            // the element that owns these strings.
            const QByteArray command = shown.command;
            const QByteArray sound = shown.sound;
            RunDialogCommand(command, sound);
            if (shownAs != m_showCount)
                return;  // the command closed or replaced the dialog
        } else {
            fade(shown, shown.down, shown.up);
        }
    }
    for (RShown& shown : m_switchesGroup) {
        if (inside(shown.rect, point)) {
            // Forgetting the hover makes the replayed move count as an entry, so a switch just
            // turned on fades from its down to its moveDown picture.
            shown.hover = false;
            DialogMouseMove(point);
            return;
        }
    }
}

void TCoolDialog::mouseMoveEvent(QMouseEvent* event)
{
    DialogMouseMove(event->position().toPoint());
}

void TCoolDialog::mousePressEvent(QMouseEvent* event)
{
    DialogMouseDown(event->button(), event->position().toPoint(), event->modifiers());
}

void TCoolDialog::mouseReleaseEvent(QMouseEvent* event)
{
    DialogMouseUp(event->button(), event->position().toPoint());
}

void TCoolDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double-click event in place of the second press, so without this a quick second
    // click would be lost.
    mousePressEvent(event);
}

// ---- keys ----------------------------------------------------------------------------

void TCoolDialog::keyPressEvent(QKeyEvent* event)
{
    // Applies the same key rules to a key that reaches the dialog itself; what they leave over
    // gets the normal widget handling.
    if (!eventFilter(this, event))
        QWidget::keyPressEvent(event);
}

bool TCoolDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog sees its keys before its child controls (the find boxes).
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isVisible()
        || static_cast<QWidget*>(watched)->window() != this)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        // A host that sets escapePressed takes over the key completely, and the dialog then closes
        // only if the host asks for it.
        if (m_host.escapePressed)
            m_host.escapePressed();
        else
            CloseDialog();
        return true;
    }
    // The search dialog is left out so that Enter goes on to its child controls.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_current != kSearchDialog) {
        // The second argument is a sound name, not an answer: playSound treats "no" as silence.
        RunDialogCommand("yes", "no");
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QRect TCoolDialog::ButtonRect(int index) const
{
    // A negative index turns into a huge size_t and fails the same test as one past the end,
    // giving a null rectangle.
    return size_t(index) < m_buttons.size() ? m_buttons[size_t(index)].rect : QRect();
}

QRect TCoolDialog::SwitchOneRect(int index) const
{
    return size_t(index) < m_switchesOne.size() ? m_switchesOne[size_t(index)].rect : QRect();
}

QRect TCoolDialog::SwitchGroupRect(int index) const
{
    return size_t(index) < m_switchesGroup.size() ? m_switchesGroup[size_t(index)].rect : QRect();
}

bool TCoolDialog::ButtonPressed(int index) const
{
    // An index out of range counts as not pressed.
    return size_t(index) < m_buttons.size() && m_buttons[size_t(index)].pressed;
}

}  // namespace discbook
