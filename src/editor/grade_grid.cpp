#include "grade_grid.h"

#include <qdrawutil.h>

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "gbglobals.h"
#include "gradebook.h"
#include "missing_work.h"
#include "paths.h"
#include "prompter.h"
#include "settings_store.h"

namespace tq {

namespace {

constexpr int kDefaultColumnWidth = 64;
// Texts start this far right of and below a cell's corner.
constexpr int kTextMargin = 2;
// A column is this much wider, and a row this much higher, than the text it shows.
constexpr int kTextPadding = 4;
constexpr const char* kUntitled = "Untitled";
// Missing work is shaded a light amber, apart from the curved entries' button colour.
const QColor kMissingWorkShade(0xFF, 0xE0, 0x8A);

// Closes the cell editor while the gradebook changes underneath it and reopens it afterwards,
// also when a step fails.
class TEditorPause {
  public:
    explicit TEditorPause(TDrawGrid& grid) : grid_(grid) { grid_.HideEditor(); }
    ~TEditorPause() { grid_.ShowEditor(); }
    TEditorPause(const TEditorPause&) = delete;
    TEditorPause& operator=(const TEditorPause&) = delete;

  private:
    TDrawGrid& grid_;
};

// Loading a gradebook hands its teacher, school and default points and weight to the
// program-wide defaults; a gradebook that is then refused must not leave them behind.
class TLoadedDefaults {
  public:
    TLoadedDefaults()
        : teacher_(DataSettings().DefaultTeacher),
          school_(DataSettings().DefaultSchool),
          points_(DataSettings().DefaultPointsSetting),
          weight_(DataSettings().DefaultWeightSetting) {}

    void Restore() const {
        TDataSettings& settings = DataSettings();
        settings.DefaultTeacher = teacher_;
        settings.DefaultSchool = school_;
        settings.DefaultPointsSetting = points_;
        settings.DefaultWeightSetting = weight_;
    }

  private:
    std::string teacher_;
    std::string school_;
    double points_;
    double weight_;
};

// One side of an edit: the student of the row or the grade of the column at `index`. The index
// just past the list is the blank row or column, where typing a name adds the item (`add`);
// typing in the item's name cell renames it. True when the gradebook changed.
template <class List, class AddItem>
bool EditName(List& list, int index, bool inNameCell, const std::string& text, AddItem add) {
    if (index < 0) {
        return false;
    }
    bool changed = false;
    if (index >= list.Count()) {
        if (text.empty() || !inNameCell) {
            return false;
        }
        add();
        changed = true;
    }
    auto& item = list[index];
    if (inNameCell && item.Name != text) {
        item.Name = text;
        changed = true;
    }
    return changed;
}

bool IsMoveOnKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return true;
    }
    const auto blocking = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
    return key == Qt::Key_Tab && !(modifiers & blocking);
}

// A line of the grid's line width along the right or the bottom edge of `rect`, on the grid
// line itself.
QRect RightLine(const QRect& rect, int width) {
    return QRect(rect.right() + 1, rect.top(), width, rect.height() + width);
}

QRect BottomLine(const QRect& rect, int width) {
    return QRect(rect.left(), rect.bottom() + 1, rect.width() + width, width);
}

}  // namespace

// Text widths in the table's font, remembered while columns are sized: entries repeat a lot.
class TTextWidths {
  public:
    explicit TTextWidths(const QFontMetrics& metrics) : metrics_(metrics) {}

    int Of(const std::string& text) {
        if (text.empty()) {
            return 0;
        }
        const auto [place, added] = widths_.try_emplace(text, 0);
        if (added) {
            place->second = metrics_.horizontalAdvance(QString::fromStdString(text));
        }
        return place->second;
    }

  private:
    QFontMetrics metrics_;
    std::unordered_map<std::string, int> widths_;
};

TGradeGrid::TGradeGrid(QWidget* parent)
    : TDrawGrid(parent), book_(std::make_unique<TGradebookData>()) {
    setObjectName(QStringLiteral("GradeGrid1"));
    SetOptions(goEditing | goTabs | goRangeSelect | goColSizing);
    SetDefaultColWidth(kDefaultColumnWidth);
    RefreshLayout();
    SetCurrentCell(NamesColumn(), 1);
    ApplyRowHeight();
}

TGradeGrid::~TGradeGrid() = default;

QString TGradeGrid::FileName() const { return QString::fromStdString(book_->FileName); }

void TGradeGrid::SetModified(bool modified) {
    modified_ = modified;
    Notify(OnDirtyChanged);
}

void TGradeGrid::Notify(const TNotifyEvent& event) {
    if (event) {
        event(*this);
    }
}

// ---- Layout --------------------------------------------------------------------------------

int TGradeGrid::NamesColumn() const { return AveragesShift(); }

int TGradeGrid::GradeNameRow() const { return AveragesShift(); }

int TGradeGrid::StudentIndexOfRow(int row) const {
    const int j = RawStudentIndex(row);
    return book_->Students.InRange(j) ? j : -1;
}

int TGradeGrid::GradeIndexOfColumn(int col) const {
    const int i = RawGradeIndex(col);
    return book_->Grades.InRange(i) ? i : -1;
}

int TGradeGrid::RowOfStudent(int j) const {
    return book_->Students.InRange(j) ? j + 1 + AveragesShift() : -1;
}

int TGradeGrid::ColumnOfGrade(int i) const {
    return book_->Grades.InRange(i) ? i + 1 + AveragesShift() : -1;
}

const TStudent* TGradeGrid::StudentAtRow(int row) const {
    const int j = StudentIndexOfRow(row);
    return j >= 0 ? book_->Students.At(j) : nullptr;
}

const TGrade* TGradeGrid::GradeAtColumn(int col) const {
    const int i = GradeIndexOfColumn(col);
    return i >= 0 ? book_->Grades.At(i) : nullptr;
}

bool TGradeGrid::CanMoveNames() const {
    return book_->Students.Count() > 0 && book_->Grades.Count() > 0;
}

bool TGradeGrid::IsBlankColumn(int col) const { return enterNames_ && col == ColCount() - 1; }

bool TGradeGrid::IsBlankRow(int row) const { return enterNames_ && row == RowCount() - 1; }

bool TGradeGrid::IsNameLabelCell(int col, int row) const {
    return col == NamesColumn() && row == GradeNameRow();
}

bool TGradeGrid::IsInnerCell(int col, int row) const {
    return col > NamesColumn() && row > GradeNameRow() && StudentIndexOfRow(row) >= 0 &&
           GradeIndexOfColumn(col) >= 0;
}

// Counts, fixed counts and dragging follow the gradebook, the mode and the averages.
void TGradeGrid::RefreshLayout() {
    const int averages = AveragesShift();
    const int blank = enterNames_ ? 1 : 0;
    const int fixed = averages + 1 - blank;
    SetColCount(averages + blank + book_->Grades.Count() + 1);
    SetRowCount(averages + blank + book_->Students.Count() + 1);
    SetFixedCols(fixed);
    SetFixedRows(fixed);
    const TGridOptions moving = goRowMoving | goColMoving;
    SetOptions(fixed > 0 ? Options() | moving : Options() & ~moving);
    KeepCurrentSelectable();
}

// After a change of shape the current cell may be one the selection rule refuses (a cell of
// the blank row or column, or the "Name" label): step back to the nearest cell it allows.
void TGradeGrid::KeepCurrentSelectable() {
    int col = Col();
    int row = Row();
    if (CanSelectCell(col, row)) {
        return;
    }
    if (IsNameLabelCell(col, row)) {
        ++row;
    }
    if (IsBlankRow(row) && col != NamesColumn()) {
        if (book_->Students.Count() > 0) {
            --row;
        } else {
            col = NamesColumn();
        }
    }
    if (IsBlankColumn(col) && row != GradeNameRow()) {
        if (book_->Grades.Count() > 0) {
            --col;
        } else {
            row = GradeNameRow();
        }
    }
    SetCurrentCell(col, row);
}

bool TGradeGrid::CanSelectCell(int col, int row) const {
    const bool fixedOrOutside =
        col < FixedCols() || row < FixedRows() || col >= ColCount() || row >= RowCount();
    if (fixedOrOutside || (col == 0 && row == 0) || (showAverages_ && col == 1 && row == 1)) {
        return false;
    }
    if (IsBlankColumn(col)) {
        return row == GradeNameRow();
    }
    if (IsBlankRow(row)) {
        return col == NamesColumn();
    }
    return true;
}

// Enter Names mode: the names column of the first student row under the grade names; Move
// Names mode: the first grade of the first student.
void TGradeGrid::FocusFirstCell() {
    const int first = AveragesShift() + 1;
    SetTopRow(FixedRows());
    SetLeftCol(FixedCols());
    SetCurrentCell(enterNames_ ? NamesColumn() : first, first);
}

// Shows a new gradebook: layout, column widths, first cell, everything repainted.
void TGradeGrid::ShowNewContents() {
    RefreshLayout();
    AutoSizeColumns();
    FocusFirstCell();
    InvalidateGrid();
}

// ---- Cell texts ----------------------------------------------------------------------------

std::string TGradeGrid::CellSource(int col, int row) const {
    const int j = StudentIndexOfRow(row);
    const int i = GradeIndexOfColumn(col);
    if (showAverages_ && row == 0) {
        if (col == 0) {
            return "Averages";
        }
        return col == NamesColumn() ? book_->GradesClassAverageText() : book_->GradeAverageText(i);
    }
    if (showAverages_ && col == 0) {
        return row == GradeNameRow() ? book_->StudentsClassAverageText()
                                     : book_->StudentAverageText(j);
    }
    if (row == GradeNameRow()) {
        if (col == NamesColumn()) {
            return "Name";
        }
        return i >= 0 ? book_->Grades[i].Name : std::string();
    }
    if (col == NamesColumn()) {
        return j >= 0 ? book_->Students[j].Name : std::string();
    }
    return book_->Entry(i, j);
}

QString TGradeGrid::CellText(int col, int row) const {
    return QString::fromStdString(CellSource(col, row));
}

QString TGradeGrid::CellHint(int col, int row) const {
    if (enterNames_ && col == NamesColumn()) {
        return row == RowCount() - 1
                   ? QStringLiteral("Enter a new student name, then press tab or enter")
                   : QStringLiteral("Edit the student name, if desired or select another cell");
    }
    if (enterNames_ && row == GradeNameRow()) {
        return col == ColCount() - 1
                   ? QStringLiteral("Enter a new grade name, then press tab or enter")
                   : QStringLiteral("Edit the grade name, if desired");
    }
    const TStudent* student = StudentAtRow(row);
    const TGrade* grade = GradeAtColumn(col);
    if (student == nullptr || grade == nullptr) {
        return {};
    }
    return QStringLiteral("Enter \"%1\" grade for \"%2\", then press tab or enter")
        .arg(QString::fromStdString(grade->Name), QString::fromStdString(student->Name));
}

// ---- Column widths and row height ------------------------------------------------------------

int TGradeGrid::ContentWidth(int col, TTextWidths& widths) const {
    int width = kDefaultColumnWidth;
    for (int row = 0; row < RowCount(); ++row) {
        width = std::max(width, widths.Of(CellSource(col, row)) + kTextPadding);
    }
    return width;
}

void TGradeGrid::AutoSizeColumns() {
    TTextWidths widths(fontMetrics());
    for (int col = 0; col < ColCount(); ++col) {
        SetColWidth(col, ContentWidth(col, widths));
    }
}

void TGradeGrid::AutoSizeColumn(int col) {
    TTextWidths widths(fontMetrics());
    SetColWidth(col, ContentWidth(col, widths));
}

// Columns never shrink on their own: the cell being left widens its column when needed.
void TGradeGrid::WidenColumnFor(int col, int row) {
    const int width = fontMetrics().horizontalAdvance(CellText(col, row)) + kTextPadding;
    if (ColWidth(col) < width) {
        SetColWidth(col, width);
    }
}

void TGradeGrid::ApplyRowHeight() { SetDefaultRowHeight(fontMetrics().height() + kTextPadding); }

void TGradeGrid::RecalcAndRefresh() {
    book_->RecalcAll();
    AutoSizeColumns();
    InvalidateGrid();
}

// ---- Grid hooks ------------------------------------------------------------------------------

bool TGradeGrid::SelectCell(int col, int row) {
    if (!CanSelectCell(col, row)) {
        return false;
    }
    WidenColumnFor(Col(), Row());
    return true;
}

bool TGradeGrid::CanEditCell(int col, int row) { return CanSelectCell(col, row); }

QString TGradeGrid::GetEditText(int col, int row) { return CellText(col, row); }

// Every keystroke is committed: names and entries go straight into the gradebook; typing into
// the blank row or column makes a new student or grade.
void TGradeGrid::SetEditText(int col, int row, const QString& text) {
    const std::string value = text.toStdString();
    TCellEdit edit = CellEditAt(col, row);
    const int students = book_->Students.Count();
    const int grades = book_->Grades.Count();
    bool changed = EditName(book_->Students, RawStudentIndex(row), col == NamesColumn(), value,
                            [this] { AddStudentFromBlankRow(); });
    changed = EditName(book_->Grades, RawGradeIndex(col), row == GradeNameRow(), value,
                       [this] { AddGradeFromBlankColumn(); }) ||
              changed;
    changed = EditEntry(col, row, value) || changed;
    if (!changed) {
        return;
    }
    edit.NewText = value;
    edit.Added = book_->Students.Count() > students || book_->Grades.Count() > grades;
    if (OnCellEdited) {
        OnCellEdited(edit);
    }
    SetModified(true);
    if (showAverages_) {
        RecomputeAfterEdit(col, row);
    }
}

// What typing into (col, row) changes, and the text it had before.
TCellEdit TGradeGrid::CellEditAt(int col, int row) const {
    TCellEdit edit;
    edit.OldText = CellSource(col, row);
    if (col == NamesColumn()) {
        edit.Kind = TCellEdit::ckStudentName;
        edit.Student = RawStudentIndex(row);
    } else if (row == GradeNameRow()) {
        edit.Kind = TCellEdit::ckGradeName;
        edit.Grade = RawGradeIndex(col);
    } else {
        edit.Student = RawStudentIndex(row);
        edit.Grade = RawGradeIndex(col);
        const TStudent* student = StudentAtRow(row);
        edit.EntriesBefore = student ? static_cast<int>(student->Entries.size()) : 0;
    }
    return edit;
}

void TGradeGrid::EditCell(int col, int row, const QString& text) {
    SetEditText(col, row, text);
    InvalidateCell(col, row);
}

void TGradeGrid::RecordChange(const QString& name, bool marksModified,
                              const std::function<void()>& change) {
    if (OnRecordChange) {
        OnRecordChange(name, marksModified, change);
    } else {
        change();
    }
}

void TGradeGrid::AddStudentFromBlankRow() {
    auto student = std::make_unique<TStudent>();
    student->PadEntries(book_->Grades.Count());
    book_->Students.Add(std::move(student));
    RefreshLayout();
}

// The new grade has the default points and weight and today's date.
void TGradeGrid::AddGradeFromBlankColumn() {
    book_->Grades.Add(std::make_unique<TGrade>());
    book_->PadAllEntries();
    RefreshLayout();
}

// An inner cell's text becomes the student's entry, exactly as typed. True when it changed.
bool TGradeGrid::EditEntry(int col, int row, const std::string& text) {
    if (!IsInnerCell(col, row)) {
        return false;
    }
    const int i = GradeIndexOfColumn(col);
    const int j = StudentIndexOfRow(row);
    if (book_->Entry(i, j) == text) {
        return false;
    }
    book_->Students[j].SetEntry(i, text);
    return true;
}

// Only what one edit can change: the student's average, the grade's statistics and the two
// class averages, and the four cells showing them.
void TGradeGrid::RecomputeAfterEdit(int col, int row) {
    book_->ComputeStudentAverage(StudentIndexOfRow(row));
    book_->ComputeStudentsClassAverage();
    book_->ComputeGradeStatistics(GradeIndexOfColumn(col));
    book_->ComputeGradesClassAverage();
    InvalidateCell(0, row);
    InvalidateCell(0, GradeNameRow());
    InvalidateCell(col, 0);
    InvalidateCell(NamesColumn(), 0);
}

// Enter and Tab go across the grade-name row and down every other column; at the end they
// keep their ordinary meaning. A move the selection rule refuses does not happen.
bool TGradeGrid::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    if (IsMoveOnKey(key, modifiers)) {
        if (Row() == GradeNameRow() && Col() < ColCount() - 1) {
            SetCurrentCell(Col() + 1, Row());
            return true;
        }
        if (Row() < RowCount() - 1) {
            SetCurrentCell(Col(), Row() + 1);
            return true;
        }
    }
    return TDrawGrid::HandleKey(key, modifiers);
}

// Dragged rows reorder the students and become their user order; drops onto the blank row or
// a header only repaint, so the table shows the gradebook's order again.
void TGradeGrid::RowMoved(int from, int to) {
    const int fromIndex = StudentIndexOfRow(from);
    const int toIndex = StudentIndexOfRow(to);
    if (from >= FixedRows() && to >= FixedRows() && fromIndex >= 0 && toIndex >= 0) {
        RecordChange(QStringLiteral("moving a student"), false, [&] {
            book_->Students.Move(fromIndex, toIndex);
            book_->Students.CaptureUserOrder();
        });
        InvalidateGrid();
        return;
    }
    InvalidateCol(Col());
}

// The grid has moved the column's width with it; a refused drop sizes the columns back.
void TGradeGrid::ColumnMoved(int from, int to) {
    const int fromIndex = GradeIndexOfColumn(from);
    const int toIndex = GradeIndexOfColumn(to);
    if (from >= FixedCols() && to >= FixedCols() && fromIndex >= 0 && toIndex >= 0) {
        RecordChange(QStringLiteral("moving a grade"), false, [&] {
            book_->MoveGrade(fromIndex, toIndex);
            book_->Grades.CaptureUserOrder();
        });
        InvalidateGrid();
        return;
    }
    AutoSizeColumns();
    InvalidateRow(Row());
}

// ---- Drawing -------------------------------------------------------------------------------

// The first paint sizes the columns; every paint keeps the row height fitting the font. Only
// the dirty rectangles are painted, so a keystroke repaints just the cells it changed.
void TGradeGrid::paintEvent(QPaintEvent* event) {
    if (firstPaintPending_) {
        firstPaintPending_ = false;
        AutoSizeColumns();
    }
    ApplyRowHeight();
    QPainter painter(viewport());
    for (const QRect& area : event->region()) {
        Paint(painter, area);
    }
}

void TGradeGrid::DrawCell(QPainter& painter, int col, int row, const QRect& rect,
                          TGridDrawState state) {
    const bool fixed = state.testFlag(gdFixed);
    const bool label = IsNameLabelCell(col, row);
    if (darkenLines_ && !fixed) {
        DrawDarkLines(painter, col, row, rect);
    }
    if (label && !fixed) {
        painter.fillRect(rect, palette().button());
        painter.setPen(palette().color(QPalette::ButtonText));
    }
    if (ShowsMissingWork(col, row) &&
        !(state.testFlag(gdSelected) && !state.testFlag(gdFocused))) {
        painter.fillRect(rect, kMissingWorkShade);
    }
    QString text = CellText(col, row);
    if (!text.isEmpty() && ShowsCurvedValue(col, row)) {
        const bool highlighted = state.testFlag(gdSelected) && !state.testFlag(gdFocused);
        if (!highlighted) {
            painter.fillRect(rect, palette().button());
        }
        text = QString::fromStdString(
            book_->EntryText(GradeIndexOfColumn(col), StudentIndexOfRow(row), efCurved));
    }
    painter.drawText(rect.adjusted(kTextMargin, kTextMargin, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    if (label) {
        DrawNameLabelEdges(painter, rect);
    }
}

// Curve view shows a curved grade's entries with the curve applied; an entry beginning with
// "/" is not curved.
bool TGradeGrid::ShowsCurvedValue(int col, int row) const {
    return curveView_ && IsInnerCell(col, row) &&
           book_->IsEntryCurved(GradeIndexOfColumn(col), StudentIndexOfRow(row));
}

bool TGradeGrid::ShowsMissingWork(int col, int row) const {
    return highlightMissing_ && IsInnerCell(col, row) &&
           IsMissingWork(*book_, GradeIndexOfColumn(col), StudentIndexOfRow(row), TodayAsDate());
}

// Every other line black: right of odd columns and below odd rows, headers counted.
void TGradeGrid::DrawDarkLines(QPainter& painter, int col, int row, const QRect& rect) {
    if (col % 2 == 1) {
        painter.fillRect(RightLine(rect, GridLineWidth()), Qt::black);
    }
    if (row % 2 == 1) {
        painter.fillRect(BottomLine(rect, GridLineWidth()), Qt::black);
    }
}

// The "Name" label is set off from the names and grade names by a black corner line.
void TGradeGrid::DrawNameLabelEdges(QPainter& painter, const QRect& rect) {
    if (Tables3D()) {
        qDrawShadePanel(&painter, rect, palette(), false, 1);
    }
    const int width = std::max(1, GridLineWidth());
    painter.fillRect(BottomLine(rect, width), Qt::black);
    painter.fillRect(RightLine(rect, width), Qt::black);
}

// ---- Modes and display switches ------------------------------------------------------------

void TGradeGrid::SetEnterNamesMode(bool on) {
    if (on == enterNames_ || (!on && !CanMoveNames())) {
        return;
    }
    int col = Col();
    int row = Row();
    {
        const TEditorPause pause(*this);
        enterNames_ = on;
        RefreshLayout();
        if (!on) {
            // The names column and the grade-name row have become headers.
            col += col == NamesColumn() ? 1 : 0;
            row += row == GradeNameRow() ? 1 : 0;
        }
        SetCurrentCell(std::min(col, ColCount() - 1), std::min(row, RowCount() - 1));
    }
    Notify(OnEnterNamesModeChanged);
}

void TGradeGrid::SetShowAverages(bool on) {
    if (on == showAverages_) {
        return;
    }
    const int shift = on ? 1 : -1;
    const int col = Col() + shift;
    const int row = Row() + shift;
    {
        const TEditorPause pause(*this);
        showAverages_ = on;
        book_->RecalcAll();
        RefreshLayout();
        AutoSizeColumns();
        // The same student and grade stay current.
        SetCurrentCell(col, row);
        InvalidateGrid();
    }
    Notify(OnShowAveragesChanged);
}

bool TGradeGrid::ShowLetters() const { return DataSettings().ShowLetters; }

void TGradeGrid::SetShowLetters(bool on) {
    DataSettings().ShowLetters = on;
    AutoSizeColumns();
    InvalidateGrid();
}

void TGradeGrid::SetCurveView(bool on) {
    curveView_ = on;
    InvalidateGrid();
}

void TGradeGrid::SetDarkenLines(bool on) {
    darkenLines_ = on;
    InvalidateGrid();
}

void TGradeGrid::SetHighlightMissing(bool on) {
    highlightMissing_ = on;
    InvalidateGrid();
}

void TGradeGrid::Set3DTables(bool on) {
    const TEditorPause pause(*this);
    SetFixed3D(on);
    InvalidateGrid();
}

// ---- Files ---------------------------------------------------------------------------------

// Everything that can fail (reading, the password, the linked books) happens on the new
// gradebook before it is put in place, so a failed open leaves the table as it was.
TOpenResult TGradeGrid::OpenFile(const QString& path) {
    const TEditorPause pause(*this);
    const TLoadedDefaults defaults;
    auto book = std::make_unique<TGradebookData>();
    std::vector<TImportProblem> problems;
    bool importsChanged = false;
    std::optional<QString> failure;
    try {
        book->LoadFromFile(path.toStdString());
        if (!book->Password.empty() && !(OnAskPassword && OnAskPassword(*book))) {
            defaults.Restore();
            return TOpenResult::orPasswordRefused;
        }
        // Loading has computed every average already.
        importsChanged = book->UpdateImports(problems);
        if (importsChanged) book->RecalcAll();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        defaults.Restore();
        Prompter().Error(*failure);
        return TOpenResult::orReadError;
    }
    book_ = std::move(book);
    if (!CanMoveNames()) {
        enterNames_ = true;
    }
    ShowNewContents();
    SetModified(importsChanged);
    Notify(OnBookReplaced);
    Notify(OnEnterNamesModeChanged);
    Notify(OnFileChanged);
    ReportImportProblems(problems, true);
    return TOpenResult::orOpened;
}

void TGradeGrid::SaveFile(const QString& path, const QString& backupPath) {
    const std::string target = path.toStdString();
    book_->SaveToFile(target, backupPath.toStdString());
    TDataSettings& settings = DataSettings();
    settings.DefaultLetterValues.Assign(book_->LetterValues);
    settings.DefaultLetterScale.Assign(book_->LetterScale);
    SetModified(false);
    book_->FileName = target;
    Notify(OnFileChanged);
}

void TGradeGrid::NewGradebook() {
    const TEditorPause pause(*this);
    book_->ResetForNew(kUntitled);
    enterNames_ = true;
    book_->RecalcAll();
    ShowNewContents();
    SetModified(false);
    Notify(OnBookReplaced);
    Notify(OnEnterNamesModeChanged);
    Notify(OnFileChanged);
}

void TGradeGrid::AssignGradebook(const TGradebookData& book) {
    const TEditorPause pause(*this);
    book_->Assign(book);
    if (!CanMoveNames()) {
        enterNames_ = true;
    }
    book_->RecalcAll();
    ShowNewContents();
    Notify(OnEnterNamesModeChanged);
    Notify(OnFileChanged);
}

// A gradebook left without students or grades goes back to Enter Names mode, as after a
// delete; the selection rule and the new shape decide where the current cell stays.
void TGradeGrid::ReplaceGradebook(std::unique_ptr<TGradebookData> book) {
    const TEditorPause pause(*this);
    book->FileName = book_->FileName;
    book_ = std::move(book);
    if (!CanMoveNames() && !enterNames_) {
        SetEnterNamesMode(true);
    }
    RefreshLayout();
    AutoSizeColumns();
    InvalidateGrid();
}

bool TGradeGrid::RefreshImports() {
    std::vector<TImportProblem> problems;
    const bool changed = book_->UpdateImports(problems);
    if (changed) {
        RefreshLayout();
        book_->RecalcAll();
        AutoSizeColumns();
        InvalidateGrid();
        SetModified(true);
    }
    ReportImportProblems(problems, false);
    return changed;
}

// Linked books that could not be read, in one error box. A file that stays as it was is
// reported again only when asked (an open), not at every return to the program.
void TGradeGrid::ReportImportProblems(const std::vector<TImportProblem>& problems,
                                      bool reportKnown) {
    constexpr int kMaxListed = 10;
    QStringList messages;
    int unlisted = 0;
    for (const TImportProblem& problem : problems) {
        const auto known = reportedImportProblems_.find(problem.Path);
        if (!reportKnown && known != reportedImportProblems_.end() &&
            known->second == problem.Modified) {
            continue;
        }
        reportedImportProblems_[problem.Path] = problem.Modified;
        if (messages.size() < kMaxListed) {
            messages << QString::fromStdString(problem.Message);
        } else {
            ++unlisted;
        }
    }
    if (messages.isEmpty()) return;
    if (unlisted > 0) {
        messages << tr("%n more linked gradebook(s) could not be read either.", nullptr, unlisted);
    }
    messages << tr("The grades they import keep their entries.");
    Prompter().Error(messages.join(QStringLiteral("\n\n")));
}

// ---- Structural operations -----------------------------------------------------------------

void TGradeGrid::InsertStudent(const TStudent& student, int row) {
    const TEditorPause pause(*this);
    const int index = std::max(0, RawStudentIndex(row));
    auto copy = std::make_unique<TStudent>();
    copy->Assign(student);
    copy->PadEntries(book_->Grades.Count());
    if (index < book_->Students.Count()) {
        book_->Students.Insert(index, std::move(copy));
    } else {
        book_->Students.Add(std::move(copy));
    }
    SetModified(true);
    RefreshLayout();
    book_->RecalcAll();
    InvalidateGrid();
}

void TGradeGrid::UpdateStudent(const TStudent& student, int row) {
    const int j = StudentIndexOfRow(row);
    if (j < 0) {
        return;
    }
    SetModified(true);
    const TEditorPause pause(*this);
    book_->Students[j].Assign(student);
    AutoSizeColumn(NamesColumn());
    if (book_->ExtrasEnabled()) {
        book_->RecalcAll();
    }
    InvalidateGrid();
}

void TGradeGrid::InsertGrade(const TGrade& grade, int col) {
    const TEditorPause pause(*this);
    const int index = std::max(0, RawGradeIndex(col));
    auto copy = std::make_unique<TGrade>();
    copy->Assign(grade);
    const bool imported = copy->Import;
    const int count = book_->Grades.Count();
    if (index < count) {
        book_->Grades.Insert(index, std::move(copy));
        for (const auto& student : book_->Students) {
            student->PadEntries(count);
            student->Entries.insert(student->Entries.begin() + index, std::string());
        }
    } else {
        book_->Grades.Add(std::move(copy));
        book_->PadAllEntries();
    }
    SetModified(true);
    RefreshLayout();
    if (!(imported && RefreshImports())) {
        book_->RecalcAll();
    }
    InvalidateGrid();
}

void TGradeGrid::UpdateGrade(const TGrade& grade, int col) {
    const int i = GradeIndexOfColumn(col);
    if (i < 0) {
        return;
    }
    SetModified(true);
    const TEditorPause pause(*this);
    TGrade& target = book_->Grades[i];
    target.Assign(grade);
    if (target.Import) {
        RefreshImports();
    }
    AutoSizeColumn(col);
    book_->RecalcAll();
    InvalidateGrid();
}

void TGradeGrid::DeleteStudent(int row) {
    const int j = StudentIndexOfRow(row);
    if (j < 0) {
        return;
    }
    const TEditorPause pause(*this);
    book_->Students.Delete(j);
    AfterDelete();
}

void TGradeGrid::DeleteGrade(int col) {
    const int i = GradeIndexOfColumn(col);
    if (i < 0) {
        return;
    }
    const TEditorPause pause(*this);
    book_->RemoveGrade(i);
    AfterDelete();
}

// A gradebook left without students or grades goes back to Enter Names mode. The layout
// refresh also moves the current cell off the "Name" label, one row down.
void TGradeGrid::AfterDelete() {
    if (!CanMoveNames() && !enterNames_) {
        SetEnterNamesMode(true);
    }
    RefreshLayout();
    book_->RecalcAll();
    AutoSizeColumns();
    SetModified(true);
    InvalidateGrid();
}

void TGradeGrid::SortStudents(int kind) {
    if (kind < soName || kind > soID) {
        return;
    }
    const TEditorPause pause(*this);
    if (kind == soAverage && !showAverages_) {
        // Hidden averages are not kept up to date while typing.
        book_->RecalcAll();
    }
    book_->Students.OrderBy(static_cast<std::uint8_t>(kind));
    InvalidateGrid();
}

void TGradeGrid::SortGrades(int kind) {
    if (kind < goName || kind > goCategory) {
        return;
    }
    const TEditorPause pause(*this);
    book_->OrderGrades(static_cast<std::uint8_t>(kind));
    AutoSizeColumns();
    InvalidateGrid();
}

int TGradeGrid::StudentSortKind() const { return book_->Students.Order; }

int TGradeGrid::GradeSortKind() const { return book_->GradeOrder(); }

// ---- Default letter tables -----------------------------------------------------------------

void TGradeGrid::LoadLetterScales(const TSettingsStore& store) {
    tq::LoadLetterScales(store, ProgramFolder(), DataSettings());
}

void TGradeGrid::SaveLetterScales(TSettingsStore& store) const {
    tq::SaveLetterScales(store, book_->LetterValues, book_->LetterScale);
}

}  // namespace tq
