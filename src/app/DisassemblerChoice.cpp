/*
 * Groups the three toolchain radio buttons, an editable command box and a Browse button, and sends
 * each user choice out through the Actions callbacks given at construction. The three buttons
 * share one exclusive QButtonGroup, so checking one unchecks the others. showChoice and offer
 * change the controls from outside with signals blocked, so that showing a state never comes back
 * as a new choice. setWorkEnabled and focusOrder both cover the same five controls, in the same
 * order as the layout.
 */
#include "app/DisassemblerChoice.h"

#include "app/ControlState.h"

#include "app/WindowText.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace travonix {

namespace {

// Makes one radio button with its caption, object name and tooltip; the parent widget owns it.
QRadioButton* option(QWidget* parent, const char* caption, const char* name, const char* tip) {
    auto* button = new QRadioButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(tip));
    return button;
}

} // namespace

DisassemblerChoice::DisassemblerChoice(QWidget* parent, Actions actions)
    : QGroupBox(QStringLiteral("Toolchain"), parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("disassemblerChoice"));
    mplab_ = option(this, "MPLab", "mplab", "Click if you have MPLab installed");
    mplabx_ = option(this, "MPLabX", "mplabx", "Click if you have MPLabX installed");
    other_ = option(this, "Other", "otherDisassembler",
                    "Another objdump, such as Debian's mipsel-linux-gnu-objdump: give its "
                    "command below");
    group_ = new QButtonGroup(this);
    for (QRadioButton* button : {mplab_, mplabx_, other_})
        group_->addButton(button);
    // Checked before any signal is connected, so this first choice calls no action.
    buttonFor(kWindowOpening.toolchain)->setChecked(true);

    command_ = new QComboBox(this);
    command_->setObjectName(QStringLiteral("disassemblerCommand"));
    command_->setEditable(true);
    // Enter does not add the typed text to the list, so the items stay exactly what offer() put
    // there.
    command_->setInsertPolicy(QComboBox::NoInsert);
    command_->setToolTip(QStringLiteral(
        "The disassembler command: the program and its options (the ELF file is added); "
        "press Enter to use it"));
    command_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    command_->setMinimumContentsLength(16);
    command_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    browse_ = new QPushButton(QStringLiteral("&Browse..."), this);
    browse_->setObjectName(QStringLiteral("browseDisassembler"));
    browse_->setToolTip(QStringLiteral("Choose the disassembler program"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(mplab_, 0, 0);
    layout->addWidget(mplabx_, 0, 1);
    layout->addWidget(other_, 0, 2);
    // The command takes the whole row: it is a path more often than not.
    layout->addWidget(command_, 1, 0, 1, 3);
    layout->addWidget(browse_, 2, 2);

    // toggled fires for the button turned off as well as for the one turned on; passing on only
    // `on == true` gives exactly one callback per switch.
    const auto onSelected = [this](QRadioButton* button, std::function<void()> chosen) {
        connect(button, &QRadioButton::toggled, this, [chosen = std::move(chosen)](bool on) {
            if (on)
                chosen();
        });
    };
    onSelected(mplab_, [this] { actions_.toolchainChosen(Toolchain::MPLab); });
    onSelected(mplabx_, [this] { actions_.toolchainChosen(Toolchain::MPLabX); });
    onSelected(other_, [this] { actions_.otherChosen(); });
    // Typing and pressing Enter, and picking an item from the list, both end in commandGiven: the
    // first with the edit text, the second with the chosen item's text.
    connect(command_->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { actions_.commandGiven(command_->currentText()); });
    connect(command_, &QComboBox::activated, this,
            [this](int index) { actions_.commandGiven(command_->itemText(index)); });
    connect(browse_, &QPushButton::clicked, this, [this] { actions_.browse(); });
}

QRadioButton* DisassemblerChoice::buttonFor(Toolchain toolchain) const {
    // Any toolchain other than MPLab and MPLabX is shown on the Other button.
    return toolchain == Toolchain::MPLab    ? mplab_
           : toolchain == Toolchain::MPLabX ? mplabx_
                                            : other_;
}

void DisassemblerChoice::showChoice(Toolchain toolchain, const std::string& command) {
    QRadioButton* chosen = buttonFor(toolchain);
    {
        // Only the chosen button is blocked; the button that exclusivity unchecks still emits
        // toggled(false), which onSelected ignores.
        const QSignalBlocker blocker(chosen);
        chosen->setChecked(true);
    }
    const QString text = shown(command).trimmed();
    // Setting the text only when it differs leaves the cursor and the edit alone while the user's
    // text already matches.
    if (command_->currentText() != text) {
        const QSignalBlocker blocker(command_);
        command_->setEditText(text);
        command_->lineEdit()->setCursorPosition(0); // the program's name in view
    }
    // A command wider than the field is read whole in its tooltip.
    command_->lineEdit()->setToolTip(text);
}

// clear() would also wipe the edit text, so the typed text is saved first and put back after the
// new items are added. The blocker keeps the rebuild from raising activated.
void DisassemblerChoice::offer(const std::vector<std::string>& commands) {
    const QSignalBlocker blocker(command_);
    const QString typed = command_->currentText();
    command_->clear();
    for (const std::string& command : commands)
        command_->addItem(shown(command));
    command_->setEditText(typed);
}

void DisassemblerChoice::setWorkEnabled(bool enabled) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{mplab_, mplabx_, other_, command_, browse_})
        control->setEnabled(enabled);
}

std::vector<QWidget*> DisassemblerChoice::focusOrder() const {
    return {mplab_, mplabx_, other_, command_, browse_};
}

} // namespace travonix
