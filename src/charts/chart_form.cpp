/*
 * Shows a gradebook's grades or students as a chart in a dialog, with a toolbar, a top panel of
 * data and style choices, and a graph that has a right-click menu. Load keeps a pointer to the
 * gradebook, gives its students and grades initials and fills the data boxes. Any change of choice
 * runs through RedoData, which rebuilds series_ from the gradebook and the mode buttons, then
 * FillGraph and ApplyTitlesAndStyle push the result into graph_. book_ is set only between Load
 * and done, and ChangeCurve writes into that same gradebook before calling OnBookChanged. The
 * getters at the end give the chart reports and the print dialog the current choices and rows.
 */
#include "chart_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "file_dialogs.h"
#include "gb_reports.h"
#include "gbglobals.h"
#include "gradebook.h"
#include "help.h"
#include "my_graph.h"
#include "print_chart_dialog.h"
#include "prompter.h"

namespace tq {

namespace {

// These texts must match items added to chartType_, because setCurrentText on this combo only
// selects an item that is already in the list.
const QString kLineType = QStringLiteral("Line");
const QString k2DBarType = QStringLiteral("2D bar");

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The real input box over `parent`.
TChartForm::TInputQuery InputBoxOver(QWidget* parent) {
    // The lambda keeps only the parent pointer. A cancelled box returns nullopt, so a caller can
    // tell a cancel apart from an accepted empty answer.
    return [parent](const QString& caption, const QString& prompt,
                    const QString& text) -> std::optional<QString> {
        bool accepted = false;
        const QString answer =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &accepted);
        if (!accepted) return std::nullopt;
        return answer;
    };
}

// Reads a curve amount: a number, or nothing at all for no curve.
std::optional<double> ReadCurveAmount(const QString& text) {
    // Surrounding spaces are dropped first. For example, " 2.5 " gives 2.5, blank text gives 0.0
    // (which ChangeCurve treats as no curve), and "abc" gives nullopt.
    const std::string typed = text.trimmed().toStdString();
    if (typed.empty()) return 0.0;
    double amount = 0;
    if (!TryParseReal(typed, amount)) return std::nullopt;
    return amount;
}

// Each item's Initials is paired with its Name, in list order, so labels in the chart data can
// later be mapped back to full names by NameByLabel.
template <class List>
std::vector<TLabelledName> LabelledNames(const List& list) {
    std::vector<TLabelledName> names;
    for (const auto& item : list) names.push_back({item->Initials, item->Name});
    return names;
}

// The class-wide item, then the names of the list, the first item chosen; nothing at all for
// an empty list.
template <class List>
void FillDataBox(QComboBox& box, const QString& classWide, const List& list) {
    // The class-wide entry takes index 0, so list item k sits at combo index k+1. Load, RedoData
    // and ChangeCurve all rely on this offset.
    box.clear();
    if (list.Count() == 0) return;
    box.addItem(classWide);
    for (const auto& item : list) box.addItem(FromUtf8(item->Name));
    box.setCurrentIndex(0);
}

}  // namespace

// The popup menu must be built after the toolbar because its mode items point at the toolbar's
// buttons. SetPrinting comes last, after both builders have filled printCommands_, so every print
// command starts disabled until reports are given.
TChartForm::TChartForm(QWidget* parent) : QDialog(parent), InputQuery(InputBoxOver(this)) {
    setObjectName(QStringLiteral("ChartForm"));
    setWindowTitle(QStringLiteral("Chart & Statistics"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    SetHelpContext(this, kChartsHelpContext);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar());
    layout->addWidget(BuildTopPanel());
    graph_ = new TMyGraph(this);
    graph_->setObjectName(QStringLiteral("Graph1"));
    graph_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(graph_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowPopup(graph_, position); });
    layout->addWidget(graph_, 1);
    BuildPopupMenu();
    SetPrinting(nullptr);
    resize(800, 600);
}

TChartForm::~TChartForm() = default;

// The action is only created and owned by the form here; BuildToolBar adds all four mode buttons
// to the bar together.
QAction* TChartForm::AddModeButton(const QString& name, const QString& text) {
    auto* button = new QAction(text, this);
    button->setObjectName(name);
    button->setCheckable(true);
    return button;
}

QToolBar* TChartForm::BuildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    printCommands_.push_back(AddCommand(bar, QStringLiteral("PrintButton"), QStringLiteral("Print"),
                                        [this] { PrintChart(); }));
    AddCommand(bar, QStringLiteral("SavePictureButton"), QStringLiteral("Save Picture…"),
               [this] { SavePicture(); });
    AddCommand(bar, QStringLiteral("CloseButton"), QStringLiteral("Close"), [this] { reject(); });
    bar->addSeparator();

    // The four mode buttons toggle independently of each other; no group makes them exclusive.
    initsButton_ = AddModeButton(QStringLiteral("InitsButton"), QStringLiteral("Initials"));
    histoButton_ = AddModeButton(QStringLiteral("HistoButton"), QStringLiteral("Histogram"));
    singleButton_ = AddModeButton(QStringLiteral("SingleButton"), QStringLiteral("Single Letter"));
    letterButton_ = AddModeButton(QStringLiteral("LetterButton"), QStringLiteral("Letter Stats"));
    bar->addActions({initsButton_, histoButton_, singleButton_, letterButton_});
    // The initials button only changes labels, so the series is not rebuilt: refilling the graph
    // and restyling it is enough.
    connect(initsButton_, &QAction::toggled, this, [this] {
        FillGraph();
        ApplyTitlesAndStyle();
    });
    connect(histoButton_, &QAction::toggled, this, &TChartForm::OnHistogramToggled);
    // Single-letter and letter-stats only shape the histogram, so OnHistogramShapeToggled rebuilds
    // only while the histogram is down.
    connect(singleButton_, &QAction::toggled, this, &TChartForm::OnHistogramShapeToggled);
    connect(letterButton_, &QAction::toggled, this, &TChartForm::OnHistogramShapeToggled);
    bar->addSeparator();
    AddCommand(bar, QStringLiteral("HelpButton"), QStringLiteral("Help"), [this] { ShowHelp(); });
    return bar;
}

QWidget* TChartForm::BuildTopPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panel, &QWidget::customContextMenuRequested, this,
            [this, panel](const QPoint& position) { ShowPopup(panel, position); });
    auto* row = new QHBoxLayout(panel);

    auto* typeBox = new QGroupBox(QStringLiteral("Data Type"), panel);
    typeBox->setObjectName(QStringLiteral("RadioGroup1"));
    auto* typeRow = new QHBoxLayout(typeBox);
    // The buttons get cdGrade and cdStudent as their ids, so DataType can turn checkedId straight
    // back into a TChartDataType.
    dataType_ = new QButtonGroup(typeBox);
    for (const auto& [id, text] : {std::pair{cdGrade, QStringLiteral("Grade")},
                                   std::pair{cdStudent, QStringLiteral("Student")}}) {
        auto* button = new QRadioButton(text, typeBox);
        button->setObjectName(text + QStringLiteral("Radio"));
        dataType_->addButton(button, id);
        typeRow->addWidget(button);
    }
    dataType_->button(cdGrade)->setChecked(true);
    // idClicked fires only on user clicks, which is why Load calls ApplyDataType itself after
    // checking the Grade button.
    connect(dataType_, &QButtonGroup::idClicked, this, [this] { ApplyDataType(); });
    row->addWidget(typeBox);

    auto* dataBox = new QGroupBox(QStringLiteral("Data"), panel);
    auto* dataRow = new QHBoxLayout(dataBox);
    // Both boxes get the same setup and handler. RedoData reads whichever box matches the data
    // type, and activated fires only on a user choice.
    for (QComboBox** box : {&gradeCombo_, &studentCombo_}) {
        *box = new QComboBox(dataBox);
        (*box)->setMinimumContentsLength(24);
        (*box)->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        connect(*box, &QComboBox::activated, this, [this] { RedoData(); });
        dataRow->addWidget(*box);
    }
    gradeCombo_->setObjectName(QStringLiteral("GradeCombo"));
    studentCombo_->setObjectName(QStringLiteral("StudentCombo"));
    // Grade is the starting data type, so only the grade box shows at first.
    studentCombo_->hide();
    row->addWidget(dataBox);

    auto* typeOfChart = new QGroupBox(QStringLiteral("Chart Type"), panel);
    auto* chartRow = new QHBoxLayout(typeOfChart);
    chartType_ = new QComboBox(typeOfChart);
    chartType_->setObjectName(QStringLiteral("ComboBox2"));
    chartType_->addItems({k2DBarType, QStringLiteral("3D bar"), kLineType, QStringLiteral("Area")});
    chartType_->setCurrentText(kLineType);
    connect(chartType_, &QComboBox::currentIndexChanged, this, [this] { ApplyTitlesAndStyle(); });
    chartRow->addWidget(chartType_);
    row->addWidget(typeOfChart);

    horizontal_ = new QCheckBox(QStringLiteral("Horizontal"), panel);
    horizontal_->setObjectName(QStringLiteral("CheckBox1"));
    // The check box stays hidden until a bar style is chosen; ApplyTitlesAndStyle shows or hides
    // it.
    horizontal_->hide();
    connect(horizontal_, &QCheckBox::toggled, this, [this] { ApplyTitlesAndStyle(); });
    row->addWidget(horizontal_);
    row->addStretch(1);
    return panel;
}

// The action is owned by the bar or menu it is added to. An empty run adds it with no handler.
QAction* TChartForm::AddCommand(QWidget* bar, const QString& name, const QString& text,
                                const std::function<void()>& run) {
    auto* command = new QAction(text, bar);
    command->setObjectName(name);
    if (run) connect(command, &QAction::triggered, this, run);
    bar->addAction(command);
    return command;
}

// A menu item standing for a toolbar check button: it carries the button's state when the menu
// opens and toggles the button.
void TChartForm::AddModeItem(const QString& name, const QString& text, QAction* button) {
    // Toggling the button fires the button's own toggled signal, so the menu item runs exactly the
    // same handler as the toolbar.
    QAction* item = AddCommand(popup_, name, text, [button] { button->toggle(); });
    item->setCheckable(true);
    // The pairs are kept so that PreparedPopupMenu can copy each button's state onto its item
    // before every showing, since the two are not otherwise linked.
    modeItems_.push_back({item, button});
}

void TChartForm::BuildPopupMenu() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    printCommands_.push_back(AddCommand(popup_, QStringLiteral("PrintItem"),
                                        QStringLiteral("&Print"), [this] { PrintChart(); }));
    popup_->setToolTipsVisible(true);
    AddCommand(popup_, QStringLiteral("SavePictureItem"), QStringLiteral("Save Picture…"),
               [this] { SavePicture(); });
    AddCommand(popup_, QStringLiteral("CloseItem"), QStringLiteral("&Close"), [this] { reject(); });
    AddCommand(popup_, QStringLiteral("HelpItem"), QStringLiteral("&Help"), [this] { ShowHelp(); });
    popup_->addSeparator();
    AddModeItem(QStringLiteral("InitialsItem"), QStringLiteral("Initials/Letter Names"),
                initsButton_);
    AddModeItem(QStringLiteral("HistogramItem"), QStringLiteral("Histogram"), histoButton_);
    AddModeItem(QStringLiteral("SingleLetterItem"), QStringLiteral("Single Letter"), singleButton_);
    AddModeItem(QStringLiteral("LetterStatsItem"), QStringLiteral("Letter Stats"), letterButton_);
    popup_->addSeparator();
    changeCurveItem_ = AddCommand(popup_, QStringLiteral("ChangeCurveItem"),
                                  QStringLiteral("&Change Curve"), [this] { ChangeCurve(); });
}

QMenu* TChartForm::PreparedPopupMenu() {
    for (const auto& [item, button] : modeItems_) item->setChecked(button->isChecked());
    // Change Curve shows only when one grade is charted: index 0 is the class-wide entry and -1
    // means an empty box.
    changeCurveItem_->setVisible(DataType() == cdGrade && GradeItem() >= 1);
    return popup_;
}

void TChartForm::ShowPopup(QWidget* source, const QPoint& position) {
    PreparedPopupMenu()->popup(source->mapToGlobal(position));
}

// ---- Opening

void TChartForm::Load(TGradebookData& book, int gradeIndex, int studentIndex) {
    // Only a pointer is kept, and it stays valid until done clears it.
    book_ = &book;
    AssignInitials(book.Students);
    AssignInitials(book.Grades);
    gradeNames_ = LabelledNames(book.Grades);
    studentNames_ = LabelledNames(book.Students);
    FillDataBoxes();
    dataType_->button(cdGrade)->setChecked(true);
    ApplyDataType();
    // gradeIndex is a list index, with -1 meaning the class-wide entry. For example, 2 selects
    // combo index 3 and needs a count of at least 4. Out-of-range values keep the first entry.
    // RedoData is called because setCurrentIndex does not emit activated.
    if (gradeIndex >= -1 && gradeIndex + 1 < gradeCombo_->count()) {
        gradeCombo_->setCurrentIndex(gradeIndex + 1);
        RedoData();
    }
    // The student box is set without a rebuild, because grade data is showing; switching type
    // later runs ApplyDataType, which rebuilds.
    if (studentIndex >= -1 && studentIndex + 1 < studentCombo_->count())
        studentCombo_->setCurrentIndex(studentIndex + 1);
}

void TChartForm::ShowCharts(TGradebookData& book, int gradeIndex, int studentIndex) {
    Load(book, gradeIndex, studentIndex);
    // exec blocks until the window closes, and done then drops the gradebook pointer.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// The window works on the gradebook only while it is open; the editor may replace it later.
void TChartForm::done(int result) {
    // Every closing path, including the Close commands through reject, passes through here.
    book_ = nullptr;
    QDialog::done(result);
}

void TChartForm::FillDataBoxes() {
    FillDataBox(*studentCombo_, QStringLiteral("Student Averages"), book_->Students);
    FillDataBox(*gradeCombo_, QStringLiteral("Class Averages"), book_->Grades);
}

// ---- Building the chart

void TChartForm::ApplyDataType() {
    const bool grades = DataType() == cdGrade;
    gradeCombo_->setVisible(grades);
    studentCombo_->setVisible(!grades);
    // The series follows the box that has just become visible.
    RedoData();
}

// A full rebuild of the current data: series, histogram, statistics, graph and titles.
void TChartForm::RedoData() {
    // Before Load and after done, nothing is rebuilt and the graph keeps its last state.
    if (!book_) return;
    const TChartDataType type = DataType();
    QComboBox* box = type == cdGrade ? gradeCombo_ : studentCombo_;
    // The box index is passed as it stands: 0 is the class-wide entry and -1 an empty box. The
    // mode flags follow in the order histogram, single letter, letter stats.
    series_.Rebuild(*book_, type, box->currentIndex(),
                    {HistogramDown(), SingleLetterDown(), LetterStatsDown()});
    // The title is the chosen box text, for example "Class Averages" or a name.
    chartTitle_ = box->currentText();
    // An empty series leaves the reference lines where they were.
    if (series_.ChartData.Count() > 0) {
        graph_->Mean = series_.SeriesMean;
        graph_->StdDev = series_.SeriesStdDev;
    }
    FillGraph();
    ApplyTitlesAndStyle();
}

// A single entry makes no chart: the graph then shows "No Data".
void TChartForm::FillGraph() {
    graph_->ClearItems();
    const TRealList& shown = series_.DisplayedList();
    // Items are numbered from 1. With initials down, each label is the first two characters of the
    // entry's text; otherwise it is the position. Three entries, for example, give labels "1", "2"
    // and "3".
    if (shown.Count() > 1) {
        for (int i = 0; i < shown.Count(); ++i) {
            const QString label = InitialsDown() ? FromUtf8(FirstCharacters(shown.Text(i), 2))
                                                 : QString::number(i + 1);
            graph_->SetItemLabel(i + 1, label);
            graph_->SetItemValue(i + 1, shown.Value(i));
        }
    }
    graph_->Refresh();
}

void TChartForm::ApplyTitlesAndStyle() {
    // Horizontal counts only for the two bar styles; the check box keeps its state while hidden
    // but is ignored.
    graph_->Style = GraphStyleOfName(chartType_->currentText());
    const bool bars = graph_->Style == gs2DBar || graph_->Style == gs3DBar;
    horizontal_->setVisible(bars);
    graph_->Horizontal = bars && horizontal_->isChecked();
    graph_->Title = chartTitle_;
    graph_->Subtitle = FromUtf8(series_.StatisticsLine());
    graph_->Refresh();
}

// ---- Commands

void TChartForm::OnHistogramToggled(bool down) {
    // While the histogram is shown, the entries are letters, so the initials button is renamed.
    // Changing the chart type already restyles through currentIndexChanged, and RedoData then
    // rebuilds the data itself.
    initsButton_->setText(down ? QStringLiteral("Letters") : QStringLiteral("Initials"));
    chartType_->setCurrentText(down ? k2DBarType : kLineType);
    RedoData();
}

void TChartForm::OnHistogramShapeToggled() {
    if (HistogramDown()) RedoData();
}

// Changes the curve of the charted grade in the editor's gradebook, recomputes the gradebook
// and tells the editor, which marks it modified. Text that is not a number changes nothing.
void TChartForm::ChangeCurve() {
    // Taking 1 from the combo index turns it back into a list index. The class-wide entry gives
    // -1, which InRange rejects.
    const int i = GradeItem() - 1;
    if (!book_ || DataType() != cdGrade || !book_->Grades.InRange(i)) return;
    TGrade& grade = book_->Grades[i];
    // When the grade has no curve, the box offers blank text.
    const QString offered = grade.Curve ? FromUtf8(FormatReal(grade.CurveAmount)) : QString();
    const std::optional<QString> answer =
        InputQuery(QStringLiteral("Curve for ") + FromUtf8(grade.Name),
                   QStringLiteral("Enter New Curve Amount"), offered);
    // The offered text is rounded for display: taking it back would change the curve.
    if (!answer || *answer == offered) return;
    const std::optional<double> amount = ReadCurveAmount(*answer);
    if (!amount) {
        Prompter().Warning(QStringLiteral("\"%1\" is not a number. Enter the curve amount as a "
                                          "number, for example 2.5, or nothing for no curve.")
                               .arg(*answer));
        return;
    }
    // The curve flag follows the amount, so 0 or blank text clears it. RecalcAll runs before
    // OnBookChanged and RedoData so both see the new values.
    grade.CurveAmount = *amount;
    grade.Curve = *amount != 0;
    book_->RecalcAll();
    if (OnBookChanged) OnBookChanged();
    RedoData();
}

void TChartForm::SavePicture() {
    TFileDialogRequest request;
    request.Title = QStringLiteral("Save Picture");
    request.Filter = QStringLiteral("PNG Picture (*.png)|*.png|SVG Picture (*.svg)|*.svg");
    request.DefaultExtension = QStringLiteral("png");
    request.InitialFolder = FromUtf8(DataSettings().DataFolder);
    request.FileName = QStringLiteral("Chart.png");
    request.MustExist = false;
    const TFileDialogResult chosen = FileDialogs().GetSaveFileName(request);
    if (!chosen.Accepted()) return;
    // The suffix alone picks the format, ignoring case: "chart.SVG" goes to SaveToMetafile, while
    // any other suffix, such as "chart.jpg", is saved as PNG.
    const bool svg =
        QFileInfo(chosen.FileName).suffix().compare(QStringLiteral("svg"), Qt::CaseInsensitive) ==
        0;
    QString error;
    const bool saved = svg ? graph_->SaveToMetafile(chosen.FileName, &error)
                           : graph_->SaveToPng(chosen.FileName, &error);
    if (!saved)
        Prompter().Error(QStringLiteral("The picture could not be saved to \"%1\": %2")
                             .arg(QDir::toNativeSeparators(chosen.FileName), error));
}

// The picture is written to ChartPicturePath as a metafile. An empty path fails with a message
// instead of writing anywhere.
bool TChartForm::SaveChartPicture(QString* error) const {
    const QString path = ChartPicturePath();
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("There is no private folder for the chart picture.");
        return false;
    }
    if (graph_->SaveToMetafile(path, error)) return true;
    // The picture of an earlier chart must not print as this one.
    QFile::remove(path);
    return false;
}

void TChartForm::SetHelpSystem(THelpSystem* help) {
    help_ = help;
    if (help_) help_->InstallHelpKey(this);
}

void TChartForm::SetPrinting(TGBReports* reports, TPrintChartDlg* dialog) {
    reports_ = reports;
    // A null dialog keeps the one already held. The print commands are enabled exactly when
    // reports are set.
    if (dialog) printDlg_ = dialog;
    for (QAction* print : printCommands_) print->setEnabled(reports_ != nullptr);
}

void TChartForm::PrintChart() {
    if (!reports_) return;
    // The print dialog is made on first use and parented to this form.
    if (!printDlg_) printDlg_ = new TPrintChartDlg(this);
    printDlg_->Execute(*this, *reports_);
}

void TChartForm::ShowHelp() {
    if (help_) help_->ShowContext(kChartsHelpContext);
}

// ---- What the chart reports read

TChartDataType TChartForm::DataType() const {
    // Any checked id other than cdStudent, including -1 when nothing is checked, counts as grade
    // data.
    return dataType_->checkedId() == cdStudent ? cdStudent : cdGrade;
}

int TChartForm::GradeItem() const { return gradeCombo_->currentIndex(); }
int TChartForm::StudentItem() const { return studentCombo_->currentIndex(); }
int TChartForm::ChartTypeIndex() const { return chartType_->currentIndex(); }
bool TChartForm::HorizontalChecked() const { return horizontal_->isChecked(); }
bool TChartForm::InitialsDown() const { return initsButton_->isChecked(); }
bool TChartForm::HistogramDown() const { return histoButton_->isChecked(); }
bool TChartForm::SingleLetterDown() const { return singleButton_->isChecked(); }
bool TChartForm::LetterStatsDown() const { return letterButton_->isChecked(); }

TChartDescription TChartForm::Description() const {
    // The order matches the items of chartType_: 2D bar, 3D bar, Line, Area. The clamp maps -1 (no
    // selection) to the first style.
    static constexpr TChartStyle kStyles[] = {TChartStyle::cs2DBar, TChartStyle::cs3DBar,
                                              TChartStyle::csLine, TChartStyle::csArea};
    TChartDescription description;
    const int type = std::clamp(ChartTypeIndex(), 0, 3);
    description.Style = kStyles[type];
    if (HorizontalChecked() && type == 0) description.Style = TChartStyle::cs2DBarHorizontal;
    if (HorizontalChecked() && type == 1) description.Style = TChartStyle::cs3DBarHorizontal;
    description.Histogram = series_.HistogramShown();
    description.StudentData = DataType() == cdStudent;
    const QComboBox* box = description.StudentData ? studentCombo_ : gradeCombo_;
    // For the class-wide entry at index 0, ChosenName stays at its default.
    if (box->currentIndex() >= 1) description.ChosenName = box->currentText();
    description.SingleLetterRanges = SingleLetterDown();
    description.LetterStatistics = LetterStatsDown();
    description.GradeLabels = series_.LabelsOfGrades;
    return description;
}

// Rows follow the displayed list. RowLowerBound reads HistogramRanges instead, and RowName reads
// ChartData.
int TChartForm::RowCount() const { return series_.DisplayedList().Count(); }

QString TChartForm::RowLabel(int row) const {
    const TRealList& rows = series_.DisplayedList();
    return row >= 0 && row < rows.Count() ? FromUtf8(rows.Text(row)) : QString();
}

double TChartForm::RowValue(int row) const {
    const TRealList& rows = series_.DisplayedList();
    return row >= 0 && row < rows.Count() ? rows.Value(row) : 0;
}

double TChartForm::RowLowerBound(int row) const {
    const TRealList& ranges = series_.HistogramRanges;
    return row >= 0 && row < ranges.Count() ? ranges.Value(row) : 0;
}

// The label is looked up among grade or student names according to LabelsOfGrades. An unknown
// label gives an empty name.
std::optional<QString> TChartForm::RowName(int row) const {
    const TRealList& rows = series_.ChartData;
    if (row < 0 || row >= rows.Count()) return QString();
    const std::string& label = rows.Text(row);
    return FromUtf8(series_.LabelsOfGrades ? GradeNameByLabel(label) : StudentNameByLabel(label));
}

// The cases follow chartType_'s item order. Only the bar types mention horizontal, and histogram
// mode adds a phrase at the end.
QString TChartForm::ChartDescriptionStart() const {
    const bool horizontal = HorizontalChecked();
    QString start;
    switch (ChartTypeIndex()) {
        case 0:
            start = horizontal ? QStringLiteral("A horizontal 2 dimensional bar chart of")
                               : QStringLiteral("A 2 dimensional bar chart of");
            break;
        case 1:
            start = horizontal ? QStringLiteral("A horizontal 3 dimensional bar chart of")
                               : QStringLiteral("A 3 dimensional bar chart of");
            break;
        case 2:
            start = QStringLiteral("An line graph of");
            break;
        default:
            start = QStringLiteral("An area graph of");
            break;
    }
    if (HistogramDown()) start += QStringLiteral(" histogram data derived from");
    return start;
}

namespace {

// The whole list is scanned, so when labels repeat the last match wins; with no match the result
// is an empty string.
std::string NameByLabel(const std::vector<TLabelledName>& names, std::string_view label) {
    std::string found;
    for (const auto& item : names)
        if (item.Label == label) found = item.Name;
    return found;
}

}  // namespace

std::string TChartForm::GradeNameByLabel(std::string_view label) const {
    return NameByLabel(gradeNames_, label);
}

std::string TChartForm::StudentNameByLabel(std::string_view label) const {
    return NameByLabel(studentNames_, label);
}

}  // namespace tq
