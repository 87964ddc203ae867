/*
 * Builds the window's controls and menus, passes the user's actions to the orchestrator, and
 * redraws everything from the orchestrator's options, control state and session in showState. Each
 * action goes through act: a step that is not nested inside another starts a new history entry,
 * runs, then redraws and starts any job the step left waiting. The lists are reloaded only when
 * the session's revision changes. While a job runs, the controls that start other work are
 * disabled, and drops and watcher ticks are refused. On close, any job is cancelled and its worker
 * ended before the options and the window placement are saved.
 */
#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/DisassemblerChoice.h"
#include "app/FindingTableModel.h"
#include "app/FunctionListModel.h"
#include "app/ListingModel.h"
#include "app/SettingsStore.h"
#include "app/WindowColours.h"
#include "app/WindowDialogs.h"
#include "app/WindowPlacement.h"
#include "app/WindowText.h"
#include "core/Paths.h"
#include "core/Text.h"
#include "core/Version.h"
#include "platform/DisassemblerCandidates.h"
#include "platform/HelpOpener.h"

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtCore/QSignalBlocker>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

namespace travonix {

namespace {

// With signals blocked, showing a state does not come back as a click that would run act again.
void setChecked(QAbstractButton* button, bool checked) {
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

// Shows which option of a group is chosen, or none; signals blocked.
void showChoice(QButtonGroup* group, QAbstractButton* chosen) {
    // An exclusive group cannot show no button checked, so exclusivity is switched off while the
    // buttons are set (a null chosen unchecks them all). Blocking every button and the group hides
    // the states in between.
    const QList<QAbstractButton*> buttons = group->buttons();
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QAbstractButton* button : buttons)
        blockers.push_back(std::make_unique<QSignalBlocker>(button));
    const QSignalBlocker groupBlocker(group);
    group->setExclusive(false);
    for (QAbstractButton* button : buttons)
        button->setChecked(button == chosen);
    group->setExclusive(true);
}

// The whole list as text: every line followed by CR LF.
template <typename Lines> std::string wholeText(std::size_t count, Lines&& lineAt) {
    // Every line ends in CR LF, the last one too; a count of zero gives an empty string.
    std::string all;
    for (std::size_t i = 0; i < count; ++i) {
        all += lineAt(i);
        all += "\r\n";
    }
    return all;
}

// The one .elf file a drag carries, else "".
QString droppedElfFile(const QMimeData* data) {
    // Exactly one URL, a local file, ending in .elf in any case: for example "A.ELF" is accepted,
    // while two dropped files are not.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    return path.endsWith(QStringLiteral(".elf"), Qt::CaseInsensitive) ? path : QString();
}

} // namespace

MainWindow::MainWindow(WindowServices services, QWidget* parent)
    : QMainWindow(parent), store_(services.store), dialogs_(services.dialogs),
      environment_(services.environment), runner_(services.runner),
      programFolder_(std::move(services.programFolder)), history_(*this),
      ui_(std::make_unique<WidgetUserInterface>(
          *this, services.dialogs, *statusBar(), history_, [this] { mergedName_->setFocus(); },
          [this] { showState(); })),
      orchestrator_(*ui_, services.environment, services.runner),
      watcher_(*this, [this] { watcherTimeout(); }) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromLatin1(kProductName));
    setWindowIcon(QIcon(QStringLiteral(":/travonix/travonix.png")));
    setAcceptDrops(true);
    buildControls();
    buildMenus();
    applyWindowColours(*this, false);
    connectControls();
    orchestrator_.sendJobsElsewhere(true);
    resize(1180, 720);
    chainFocus();
}

MainWindow::~MainWindow() {
    // The job is asked to stop before its worker is ended, so the wait for the worker is not the
    // wait for a whole run.
    cancelJob();
    endWorker();
}

// ---- steps and what the window shows ------------------------------------

void MainWindow::act(const std::function<void()>& step, bool newAction) {
    // The orchestrator is busy when this step runs inside another one, for example one waiting in
    // a message box. Such a nested step returns without redrawing; the outer step redraws once
    // when it ends.
    const bool outermost = !orchestrator_.busy();
    if (outermost && newAction)
        history_.startAction();
    step();
    if (!outermost)
        return;
    showState();
    startWaitingJob();
}

void MainWindow::startUp() {
    restoreWindowPlacement(store_, *this, {listsSplitter_, findingsSplitter_});
    // Off when nothing is stored.
    desktopColours_->setChecked(store_.readBool(keys::kDesktopColours).value_or(false));
    // Going through act gives start-up's steps a redraw and lets a job they leave waiting start.
    act([this] { orchestrator_.startUp(store_); });
    setWindowTitle(QString::fromLatin1(kProductName) + QStringLiteral(" - ") +
                   QString::fromLatin1(kCompanyName));
}

void MainWindow::showState() {
    const Options& options = orchestrator_.options();
    const ConversionSettings& conversion = options.conversion;
    const ControlState& controls = orchestrator_.controls();

    // A path being typed stays until Enter loads it.
    if (!elfName_->isModified())
        elfName_->setText(shown(fileNamePart(options.elfPath)));
    workingFolder_->setText(shown(folderPart(options.elfPath)));
    listingName_->setText(shown(fileNamePart(options.listingPath)));
    outputFolder_->setText(shown(conversion.outputFolder));
    // Only a different name is shown, so the field is left alone while the
    // user types (blanks around the typed name are not part of it).
    if (trimBlanks(bytesOf(mergedName_->text())) != conversion.mergedName) {
        const QSignalBlocker blocker(mergedName_);
        mergedName_->setText(shown(conversion.mergedName));
    }
    mergedName_->setVisible(conversion.mode == OutputMode::Merged);

    showChoice(outputTypes_, conversion.mode == OutputMode::Merged       ? merge_
                             : conversion.mode == OutputMode::SingleFile ? singleFile_
                                                                         : individualFiles_);
    disassemblerChoice_->showChoice(options.toolchain, options.disassemblerCommand);
    setChecked(showAll_, conversion.fullReading);
    setChecked(selectAll_, conversion.selectAll);
    setChecked(includeMain_, conversion.includeMain);
    setChecked(saveDisasm_, conversion.keepListingCopy);
    setChecked(autoLoad_, options.autoLoadElf);
    setChecked(autoCheck_, options.autoCheck);
    setChecked(autoGenerate_, options.autoGenerate);
    setChecked(positionIndependent_, conversion.positionIndependent);
    autoGenerate_->setVisible(controls.autoGenerateShown);
    listing_->setToolTip(shown(controls.listingToolTip));

    const Session& session = orchestrator_.session();
    size_->setText(shown(session.sizeText));
    makeTime_->setText(shown(session.makeTimeText));
    // Reloading the lists resets their models, so it is done only when the session's revision has
    // moved on.
    if (session.revision != shownRevision_)
        showLists();
    watcher_.follow(controls.watcherRunning);
    enableWork(!jobRunning());
    history_.show();
}

void MainWindow::showLists() {
    const Session& session = orchestrator_.session();
    shownRevision_ = session.revision;
    // A make run leaves the listing as it is: the view keeps its place and
    // the line the user was at. A new listing is shown from its start.
    const LoadedListing* listing = session.listing.loaded().get();
    // A different listing object, or the same one with a different line count, counts as new.
    const bool newListing = listing != shownListing_ ||
                            listingModel_->rowCount() != static_cast<int>(session.listing.size());
    shownListing_ = listing;
    if (newListing)
        listingModel_->reload();
    functionModel_->reload();
    sourceModel_->reload();
    showFunctionSelection();
    showFindings();
    if (newListing) {
        // The current line is clamped to the first visible one: with the current line at 0 and two
        // blank lines hidden, row 2 becomes current.
        const int firstShown = hideLeadingBlankLines();
        if (session.currentListingLine >= 0)
            listing_->setCurrentIndex(
                listingModel_->index(std::max(session.currentListingLine, firstShown)));
    }
    if (session.currentFunction >= 0)
        functions_->selectionModel()->setCurrentIndex(
            functionModel_->index(session.currentFunction), QItemSelectionModel::NoUpdate);
}

// The listing starts with the empty line that follows objdump's first
// section header; such lines before the first function are left out of view
// (the listing itself, its line numbers and a copy keep them).
int MainWindow::hideLeadingBlankLines() {
    const Listing& listing = orchestrator_.session().listing;
    int row = 0;
    // Stops at the first line with text, or at the end of either the listing or the model.
    for (; static_cast<std::size_t>(row) < listing.size() && row < listingModel_->rowCount();
         ++row) {
        if (!trimBlanks(listing.text(static_cast<std::size_t>(row))).empty())
            break;
        listing_->setRowHidden(row, true);
    }
    return row;
}

void MainWindow::showFunctionSelection() {
    const std::vector<FunctionEntry>& entries = orchestrator_.session().functions;
    QItemSelection selection;
    // Each run of consecutive selected entries becomes one range: with entries 1, 2, 3 and 6
    // selected, the ranges are 1–3 and 6–6.
    for (std::size_t first = 0; first < entries.size();) {
        if (!entries[first].selected) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (last + 1 < entries.size() && entries[last + 1].selected)
            ++last;
        selection.select(functionModel_->index(static_cast<int>(first)),
                         functionModel_->index(static_cast<int>(last)));
        first = last + 1;
    }
    QItemSelectionModel* model = functions_->selectionModel();
    {
        // Blocked so that drawing the selection is not taken as the user selecting; the viewport
        // is repainted by hand because the blocked model sends no change.
        const QSignalBlocker blocker(model);
        model->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    functions_->viewport()->update();
}

void MainWindow::showFindings() {
    findingModel_->reload();
    const std::size_t count = orchestrator_.session().findings.size();
    QString title = QStringLiteral("Relocation check");
    if (count > 0)
        title += QStringLiteral(": %1 %2 (click one to show its line)")
                     .arg(count)
                     .arg(count == 1 ? QStringLiteral("finding") : QStringLiteral("findings"));
    findingsTitle_->setText(title);
    for (const int column : {FindingTableModel::FunctionColumn, FindingTableModel::AddressColumn,
                             FindingTableModel::KindColumn})
        findings_->resizeColumnToContents(column);
    giveFindingsRoom(count);
}

// With findings, their table gets room for a few of them (taken from the
// lists, which keep their least height) and an equal share of any height the
// window gains; without, the lists take most of it.
void MainWindow::giveFindingsRoom(std::size_t count) {
    // With no findings the lists get four parts of any extra height to the findings' one; with
    // findings the two panes share it equally.
    findingsSplitter_->setStretchFactor(0, count > 0 ? 1 : 4);
    findingsSplitter_->setStretchFactor(1, 1);
    if (count == 0)
        return;
    QList<int> sizes = findingsSplitter_->sizes();
    // Only a splitter with exactly two panes is resized.
    if (sizes.size() != 2)
        return;
    const int rows = static_cast<int>(std::min<std::size_t>(count, kFindingRowsInView));
    const int wanted = findingsTitle_->sizeHint().height() +
                       findings_->horizontalHeader()->sizeHint().height() +
                       findings_->verticalHeader()->defaultSectionSize() * (rows + 1) +
                       2 * findings_->frameWidth() + 4;
    // The room is the smaller of what the table still lacks and what the lists can give above
    // their least height. For example, sizes {500, 100}, wanted 180 and a least height of 300 give
    // min(80, 200) = 80, so the sizes become {420, 180}.
    const int room = std::min(wanted - sizes[1], sizes[0] - listsSplitter_->minimumHeight());
    if (room <= 0)
        return;
    sizes[0] -= room;
    sizes[1] += room;
    findingsSplitter_->setSizes(sizes);
}

void MainWindow::showFindingLine(int row) {
    const Session& session = orchestrator_.session();
    if (row < 0 || static_cast<std::size_t>(row) >= session.findings.size())
        return;
    const ShownFinding& finding = session.findings[static_cast<std::size_t>(row)];
    // A negative or out-of-range line or function index is skipped, so a finding may move only one
    // of the two lists.
    if (finding.listingLine >= 0 && finding.listingLine < listingModel_->rowCount()) {
        const QModelIndex line = listingModel_->index(finding.listingLine);
        listing_->setCurrentIndex(line);
        listing_->scrollTo(line, QAbstractItemView::PositionAtCenter);
    }
    if (finding.function >= 0 && finding.function < functionModel_->rowCount()) {
        const QModelIndex function = functionModel_->index(finding.function);
        // NoUpdate moves the current item without changing which functions are selected.
        functions_->selectionModel()->setCurrentIndex(function, QItemSelectionModel::NoUpdate);
        functions_->scrollTo(function);
    }
}

// While the disassembler runs, nothing that starts other work can be used;
// the lists and the other options stay usable.
void MainWindow::enableWork(bool enabled) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{elfName_, pickElf_, refresh_, make_, merge_, singleFile_,
                                         individualFiles_, showAll_, includeMain_})
        control->setEnabled(enabled);
    disassemblerChoice_->setWorkEnabled(enabled);
}

// ---- commands ---------------------------------------------------------------

void MainWindow::chooseElfFile() {
    const QString path = [this] {
        // The Hold lives only while the modal dialog is open, and ends before the chosen path is
        // handed on.
        const Orchestrator::Hold hold(orchestrator_);
        return dialogs_.chooseElfFile(this, shown(orchestrator_.options().elfPath));
    }();
    // A cancelled dialog returns an empty path and changes nothing.
    if (!path.isEmpty())
        orchestrator_.elfChosen(bytesOf(QDir::toNativeSeparators(path)));
}

// The path typed or pasted into the ELF field, loaded as a chosen one; a
// name without a folder is taken in the working folder.
void MainWindow::openTypedElfFile() {
    const QString typed = elfName_->text().trimmed();
    // Marking the field unmodified lets showState write it again; an empty entry just puts back
    // the name of the loaded file.
    elfName_->setModified(false);
    if (typed.isEmpty()) {
        showState();
        return;
    }
    const QString folder = workingFolder_->text();
    // A relative name is joined to the working folder: "b.elf" in "C:/w" becomes "C:/w/b.elf", and
    // cleanPath then drops "." and ".." parts.
    const QString path =
        QDir::isAbsolutePath(typed) || folder.isEmpty() ? typed : QDir(folder).filePath(typed);
    openElfFile(QDir::cleanPath(path));
}

void MainWindow::openElfFile(const QString& path) {
    act([this, &path] { orchestrator_.elfChosen(bytesOf(QDir::toNativeSeparators(path))); });
}

void MainWindow::chooseOutputFolder() {
    const QString folder = [this] {
        const Orchestrator::Hold hold(orchestrator_);
        return dialogs_.chooseFolder(this, QStringLiteral("Select Plugin folder"),
                                     QDir::currentPath());
    }();
    // Unlike the ELF chooser, a cancelled dialog is still passed on, as an empty folder.
    orchestrator_.outputFolderChosen(folder.isEmpty() ? std::string()
                                                      : bytesOf(QDir::toNativeSeparators(folder)));
}

void MainWindow::chooseDisassembler() {
    const QString program = [this] {
        const Orchestrator::Hold hold(orchestrator_);
        return dialogs_.chooseProgram(this);
    }();
    if (!program.isEmpty())
        orchestrator_.setDisassemblerCommand(
            disassemblerCommandFor(bytesOf(QDir::toNativeSeparators(program))));
}

void MainWindow::lookForDisassemblers(const std::string& searchPath) {
    std::vector<std::string> offered;
    for (const std::string& program : disassemblersFound(searchPath))
        offered.push_back(disassemblerCommandFor(program));
    disassemblerChoice_->offer(offered);
    // The finder offers nothing when no disassembler was found or when the command's own program
    // is found on the search path; otherwise it offers the first command found.
    orchestrator_.setDisassemblerFinder(
        [searchPath, offered](const std::string& command) -> std::optional<std::string> {
            if (offered.empty() || commandProgramFound(command, searchPath))
                return std::nullopt;
            return offered.front();
        });
}

void MainWindow::copyWholeList(bool listing) {
    const Session& session = orchestrator_.session();
    const std::string all =
        listing ? wholeText(session.listing.size(),
                            [&session](std::size_t i) { return session.listing.text(i); })
                : wholeText(session.generatedSource.size(), [&session](std::size_t i) {
                      return std::string_view(session.generatedSource[i]);
                  });
    ui_->setClipboardText(all);
}

// When the desktop cannot open the guide, a box says why and where it is,
// and can put that path on the clipboard for the user's own viewer.
void MainWindow::openHelp() {
    // With no program folder given, the folder of the running executable is used.
    const std::string folder =
        programFolder_.empty()
            ? bytesOf(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()))
            : programFolder_;
    const HelpOpening opening = openHelpDocument(folder, [](const std::string& path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path)));
    });
    if (opening.opened)
        return;
    // Run through act, so the box counts as a step and the window is redrawn after it.
    act([this, &opening] {
        const std::string message =
            "Cannot open the help document.\r\n" + opening.reason + "\r\n\r\n" + opening.path;
        if (ui_->offerAction(message, kProductName, "&Copy Path"))
            ui_->setClipboardText(opening.path);
    });
}

void MainWindow::showAbout() {
    AboutBox about(dialogs_, this);
    about.exec();
}

void MainWindow::watcherTimeout() {
    // A tick due while a step waits in a box, or while a job runs, is left
    // out; the next one comes 5 seconds later.
    if (orchestrator_.busy() || jobRunning()) {
        // The timer is set to follow the watcher state again, so skipping a tick does not stop the
        // watching.
        watcher_.follow(orchestrator_.controls().watcherRunning);
        return;
    }
    act([this] { orchestrator_.watcherTick(); });
}

// ---- window events ------------------------------------------------------------

// The close box and "E&xit" alike: a running disassembler is ended, then
// the options are saved, the "Show ALL funcs" state first.
void MainWindow::closeEvent(QCloseEvent* event) {
    // The job is cancelled and its worker ended before anything is saved; dropping runningJob_
    // means its result is never shown.
    if (jobRunning()) {
        cancelJob();
        endWorker();
        runningJob_.reset();
    }
    watcher_.follow(false);
    orchestrator_.saveAtUnload(store_);
    orchestrator_.saveAtEnd(store_);
    saveWindowPlacement(store_, *this, {listsSplitter_, findingsSplitter_});
    store_.writeBool(keys::kDesktopColours, desktopColours_->isChecked());
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // While a job runs, the drag is refused and the cursor shows that no drop is possible.
    if (!jobRunning() && !droppedElfFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedElfFile(event->mimeData());
    // Checked again when the file is dropped, because a job may have started since the drag
    // entered.
    if (path.isEmpty() || jobRunning())
        return;
    event->acceptProposedAction();
    openElfFile(path);
}

// Ctrl+C in the listing or the source copies the whole list, not the one
// line a list view would copy.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == listing_ || watched == source_) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copyWholeList(watched == listing_);
        // Returning true consumes the key press, so the view's own single-line copy never runs.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace travonix
