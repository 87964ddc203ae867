/*
 * Shows a vector of shown findings as a table with function, address, kind and sentence columns;
 * each finding's sentence is also its tooltip. The model keeps a reference to the vector, not a
 * copy, and caches its row count in rows_. After the vector changes, reload() must be called so
 * that rows_ and the attached views catch up; data() also checks each row against the vector's
 * current size.
 */
#include "app/FindingTableModel.h"

#include "app/ShownFindings.h"
#include "app/WindowText.h"
#include "check/Finding.h"
#include "check/InstructionLine.h"

namespace travonix {

QColor findingForeground() {
    return {255, 150, 60};
}

FindingTableModel::FindingTableModel(const std::vector<ShownFinding>& findings, QObject* parent)
    : QAbstractTableModel(parent), findings_(findings) {}

// rows_ changes only between begin and end of the reset, so views keep the old count until they
// are told to re-read everything.
void FindingTableModel::reload() {
    beginResetModel();
    rows_ = static_cast<int>(findings_.size());
    endResetModel();
}

int FindingTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : rows_;
}

int FindingTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindingTableModel::data(const QModelIndex& index, int role) const {
    const auto row = static_cast<std::size_t>(index.row());
    // The row is checked against the vector itself, so a vector that shrank before the next
    // reload() yields empty cells rather than a read past its end.
    if (!index.isValid() || row >= findings_.size())
        return {};
    const check::Finding& finding = findings_[row].finding;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FunctionColumn:
            return shown(finding.function);
        case AddressColumn:
            return shown(check::hexAddress(finding.address));
        case KindColumn:
            return shown(findingKindText(findings_[row]));
        case SentenceColumn:
            return shown(finding.sentence());
        default:
            return {};
        }
    case Qt::ToolTipRole:
        return shown(finding.sentence());
    case Qt::DecorationRole:
        // The icon goes only in the function column, and only once one has been set.
        return index.column() == FunctionColumn && !icon_.isNull() ? QVariant(icon_) : QVariant();
    default:
        return {};
    }
}

QVariant FindingTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FunctionColumn:
        return QStringLiteral("Function");
    case AddressColumn:
        return QStringLiteral("Address");
    case KindColumn:
        return QStringLiteral("Kind");
    case SentenceColumn:
        return QStringLiteral("Finding");
    default:
        return {};
    }
}

} // namespace travonix
