#include "gui/collection/Collezione.h"

#include "core/archive/CardArchive.h"
#include "core/collection/ChartSeries.h"
#include "core/collection/FriendLists.h"
#include "core/collection/Swaps.h"
#include "core/system/FileSafety.h"
#include "core/system/ProgramFolder.h"
#include "core/system/WholeFile.h"
#include "core/text/Text.h"
#include "gui/collection/AlbumGrid.h"
#include "gui/collection/CollectionStyle.h"
#include "gui/collection/PacketsBox.h"
#include "gui/collection/RegistraScambio.h"
#include "gui/copies/Copie.h"
#include "gui/copies/UndoLast.h"
#include "gui/import/ImportaFoglio.h"
#include "gui/kit/Background.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/FileDialogs.h"
#include "gui/kit/HelpSeam.h"
#include "gui/kit/Notices.h"
#include "gui/kit/PreviewSeam.h"
#include "gui/kit/PrintSeam.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <numeric>

namespace {

kit::FormLayout formSpec()
{
    kit::FormLayout form =
        kit::companionForm(QStringLiteral(" La collezione: album, mancolista, doppie, scambi e statistiche"),
                           {980, 680}, {960, 664});
    form.kind = kit::WindowKind::Growing;
    return form;
}

// The name under which the window's size is kept.
const QString kSizeName = QStringLiteral("Collezione");

// How the controls of each container follow the window's growth, by their names.
using Shares = kit::SharesByName;

const Shares kPanelShares = {
    {"shpSfondo", kit::kWidens},        {"cmdImporta", kit::kKeepsRight},   {"cmdGuida", kit::kKeepsRight},
    {"cmdEsci", kit::kKeepsRight},      {"tabPagine", kit::kGrows},         {"cmdCopie", kit::kKeepsRight},
    {"cmdAnnullaOperazione", kit::kKeepsRight}, {"shpInfo", {0, 1, 1, 1}}, {"panInfo", {0, 1, 1, 1}},
};
const Shares kAlbumShares = {
    {"txtNumerazione", kit::kWidens}, {"btnApplica", kit::kKeepsRight}, {"lblCampo", kit::kKeepsRight},
    {"cboCampo", kit::kKeepsRight},   {"lblErrore", kit::kWidens},      {"lblLegenda", kit::kKeepsRight},
    {"grdAlbum", {0, 0, 1, 0.8}},     {"lblCopie", {0, 0.8, 0, 0.8}},   {"lstCopie", {0, 0.8, 1, 1}},
    {"btnMostraScheda", {1, 0.8, 1, 0.8}}, {"panTrovate", kit::kKeepsRight}, {"lblFuori", kit::kKeepsRight},
    {"lstFuori", {1, 0, 1, 1}},       {"lblSenzaPosizione", {1, 1, 1, 1}},
};
// The two lists side by side, each taking half of the room.
const Shares kListsShares = {
    {"lblMancolista", {0, 0, 0.5, 0}},      {"txtMancolista", {0, 0, 0.5, 1}},
    {"btnCopiaMancolista", kit::kKeepsBottom}, {"btnSalvaMancolista", kit::kKeepsBottom},
    {"btnAnteprimaMancolista", kit::kKeepsBottom}, {"btnStampaMancolista", kit::kKeepsBottom},
    {"lblDoppie", {0.5, 0, 1, 0}},          {"txtDoppie", {0.5, 0, 1, 1}},
    {"btnCopiaDoppie", {0.5, 1, 0.5, 1}},   {"btnSalvaDoppie", {0.5, 1, 0.5, 1}},
    {"btnAnteprimaDoppie", {0.5, 1, 0.5, 1}}, {"btnStampaDoppie", {0.5, 1, 0.5, 1}},
};
// The friend's two lists at the left, the answers at the right, each taking half of the height.
const Shares kSwapsShares = {
    {"cboAmico", {0, 0, 0.5, 0}},
    {"lblSuaMancolista", {0, 0, 0.5, 0}},         {"txtSuaMancolista", {0, 0, 0.5, 0.5}},
    {"lblIgnoratiSuaMancolista", {0, 0.5, 0.5, 0.5}}, {"lblSueDoppie", {0, 0.5, 0.5, 0.5}},
    {"txtSueDoppie", {0, 0.5, 0.5, 1}},           {"lblIgnoratiSueDoppie", {0, 1, 0.5, 1}},
    {"btnRegistraScambio", kit::kKeepsBottom},
    {"lblPossoDare", {0.5, 0, 1, 0}},             {"txtPossoDare", {0.5, 0, 1, 0.5}},
    {"btnCopiaPossoDare", {0.5, 0.5, 0.5, 0.5}},  {"btnStampaPossoDare", {0.5, 0.5, 0.5, 0.5}},
    {"lblPossoRicevere", {0.5, 0.5, 1, 0.5}},     {"txtPossoRicevere", {0.5, 0.5, 1, 1}},
    {"btnCopiaPossoRicevere", {0.5, 1, 0.5, 1}},  {"btnStampaPossoRicevere", {0.5, 1, 0.5, 1}},
};
// The four tiles share the width; the tables at the left, the charts at the right.
const Shares kStatisticsShares = {
    {"shpFigurine", {0, 0, 0.25, 0}},          {"lblTitoloFigurine", {0, 0, 0.25, 0}},
    {"lblFigurine", {0, 0, 0.25, 0}},          {"shpValoreTotale", {0.25, 0, 0.5, 0}},
    {"lblTitoloValoreTotale", {0.25, 0, 0.5, 0}}, {"lblValoreTotale", {0.25, 0, 0.5, 0}},
    {"shpSenzaValore", {0.5, 0, 0.75, 0}},     {"lblTitoloSenzaValore", {0.5, 0, 0.75, 0}},
    {"lblSenzaValore", {0.5, 0, 0.75, 0}},     {"shpInVendita", {0.75, 0, 1, 0}},
    {"lblTitoloInVendita", {0.75, 0, 1, 0}},   {"lblInVendita", {0.75, 0, 1, 0}},
    {"tabTabelle", {0, 0, 0.5, 0.5}},          {"lblPiuPreziose", {0, 0.5, 0.5, 0.5}},
    {"tblPiuPreziose", {0, 0.5, 0.5, 1}},
    {"lblGraficoSquadre", {0.5, 0, 1, 0}},     {"btnSalvaGraficoSquadre", kit::kKeepsRight},
    {"btnStampaGraficoSquadre", kit::kKeepsRight}, {"chtSquadre", {0.5, 0, 1, 0.6}},
    {"lblGraficoAnni", {0.5, 0.6, 1, 0.6}},    {"btnSalvaGraficoAnni", {1, 0.6, 1, 0.6}},
    {"btnStampaGraficoAnni", {1, 0.6, 1, 0.6}}, {"chtAnni", {0.5, 0.6, 1, 1}},
};


const QString kDesignStatus = QStringLiteral("Completamento, mancolista, doppie, scambi e statistiche dell'archivio.");
const QString kChartSaveFailed =
    QStringLiteral("Il grafico non \u00e8 stato salvato: il file non pu\u00f2 essere scritto.");
const QString kListSaveFailed =
    QStringLiteral("La lista non \u00e8 stata salvata: il file non pu\u00f2 essere scritto.");
const QString kPrintFailed = QStringLiteral("La stampa non pu\u00f2 essere avviata.");

using collection_style::caption;
using collection_style::textFont;

QString figurine(int n)
{
    return n == 1 ? QStringLiteral("1 figurina") : QStringLiteral("%1 figurine").arg(n);
}

QString euro(const QString& amount)
{
    return QStringLiteral("\u20ac ") + amount;
}

// A table cell that sorts by a number of its own (a count, or cents) whatever it shows.
class NumberItem : public QTableWidgetItem
{
public:
    NumberItem(const QString& text, qint64 number) : QTableWidgetItem(text), m_number(number)
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        if (const auto* n = dynamic_cast<const NumberItem*>(&other))
            return m_number < n->m_number;
        return QTableWidgetItem::operator<(other);
    }

private:
    qint64 m_number;
};

QTableWidget* table(QWidget* parent, const QString& name, const QRect& rect, const QStringList& headers)
{
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setGeometry(rect);
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(21);
    t->horizontalHeader()->setHighlightSections(false);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    t->setWordWrap(false);
    return t;
}

void fillTally(QTableWidget* t, const QList<facts::Tally>& tallies)
{
    t->setSortingEnabled(false);
    t->setRowCount(int(tallies.size()));
    for (int r = 0; r < tallies.size(); ++r) {
        const facts::Tally& tally = tallies.at(r);
        t->setItem(r, 0, new QTableWidgetItem(tally.text.isEmpty() ? QStringLiteral("(non indicato)") : tally.text));
        t->setItem(r, 1, new NumberItem(QString::number(tally.count), tally.count));
        t->setItem(r, 2, new NumberItem(tally.value, tally.cents));
    }
    // Sorted as they come, the largest count first (the sort keeps equal counts in order).
    t->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    t->setSortingEnabled(true);
}

// Draws the chart into `target` with its title, which the window shows above it instead.
void renderChart(QChartView* view, QPainter& painter, const QRectF& target)
{
    QChart* chart = view->chart();
    chart->setTitleFont(kit::pixelFont(QStringLiteral("Verdana"), 13, true));
    chart->setTitle(view->property("title").toString());
    if (chart->layout())
        chart->layout()->activate(); // room for the title before drawing
    view->render(&painter, target, view->viewport()->rect());
    chart->setTitle(QString());
    if (chart->layout())
        chart->layout()->activate();
}

// Writes a file the collector chose whole or not at all; false with the reason in Italian. The
// album itself is never written over, however the path reaches it.
bool writeChosenFile(const QString& path, const QByteArray& bytes, const QString& archivePath, QString* reason)
{
    if (file_safety::sameFile(path, archivePath)) {
        *reason = QStringLiteral("\u00e8 l'archivio stesso");
        return false;
    }
    return whole_file::write(path, bytes, reason);
}

// A failed save's notice: what was not saved, then why.
QString saveFailed(const QString& notice, const QString& reason)
{
    QString text = notice;
    text.chop(1); // the closing full stop
    return QStringLiteral("%1 (%2).").arg(text, reason);
}

} // namespace

TfrmCollezione::TfrmCollezione(CardSheet& sheet, QWidget* parent) : kit::FormDialog(formSpec(), parent), m_sheet(sheet)
{
    QWidget* pan = panel();
    kit::topBar(pan, {8, 8, 944, 62});
    kit::place<TfrmCollezione>(
        this, pan, QStringLiteral("collection"),
        {
            {"imgLogo", QRect(13, 13, 440, 52), "logo"},
            {"cmdImporta", QRect(794, 20, 37, 39), "editor/importa", &TfrmCollezione::cmdImportaClick,
             "Importa schede da un foglio di calcolo (.xlsx, .ods, .csv)."},
            {"cmdGuida", QRect(846, 20, 37, 39), "editor/guida", &TfrmCollezione::cmdGuidaClick,
             "Visualizza la pagina della guida sensibile al contesto."},
            {"cmdEsci", QRect(898, 20, 37, 39), "editor/esci", &TfrmCollezione::cmdEsciClick,
             "Esci da questo ambiente di lavoro."},
        },
        &TfrmCollezione::setStatus);
    kit::label(pan, QStringLiteral("lblAlbum"), QRect(470, 16, 310, 16), QStringLiteral("Album"), textFont(11))
        ->setStyleSheet(QStringLiteral("color: #4F6F8F;"));
    QLabel* name =
        kit::label(pan, QStringLiteral("lblNome"), QRect(470, 33, 310, 28), m_sheet.archiveName(), textFont(17, true));
    kit::navy(name);

    m_tabs = new QTabWidget(pan);
    m_tabs->setObjectName(QStringLiteral("tabPagine"));
    m_tabs->setGeometry(8, 76, 944, 540);
    m_tabs->setFont(textFont(12, true));
    const QStringList titles = {QStringLiteral("Album"), QStringLiteral("Mancolista e doppie"),
                                QStringLiteral("Scambi"), QStringLiteral("Statistiche")};
    const QStringList names = {QStringLiteral("pagAlbum"), QStringLiteral("pagMancolista"), QStringLiteral("pagScambi"),
                               QStringLiteral("pagStatistiche")};
    for (int i = 0; i < titles.size(); ++i) {
        auto* page = new QWidget;
        page->setObjectName(names.at(i));
        page->setFont(textFont(12));
        m_tabs->addTab(page, titles.at(i));
    }
    buildAlbumPage(m_tabs->widget(0));
    buildListsPage(m_tabs->widget(1));
    buildSwapsPage(m_tabs->widget(2));
    buildStatisticsPage(m_tabs->widget(3));

    // Over the right end of the pages' tab bar: the album's last import taken back.
    QPushButton* copies =
        kit::button(pan, QStringLiteral("cmdCopie"), QRect(600, 78, 146, 24), QStringLiteral("Copie di sicurezza"));
    copies->setFont(textFont(12));
    copies->raise();
    setHint(copies, QStringLiteral("Le copie dell'archivio fatte prima di ogni modifica di molte schede."));
    connect(copies, &QPushButton::clicked, this, &TfrmCollezione::cmdCopieClick);
    m_cmdAnnullaOperazione = kit::button(pan, QStringLiteral("cmdAnnullaOperazione"), QRect(752, 78, 196, 24),
                                         QStringLiteral("Annulla l'ultima operazione"));
    m_cmdAnnullaOperazione->setFont(textFont(12));
    m_cmdAnnullaOperazione->raise();
    m_cmdAnnullaOperazione->setVisible(undo_last::available(m_sheet.archivePath()));
    setHint(
        m_cmdAnnullaOperazione,
        QStringLiteral(
            "Riporta l'archivio com'era prima dell'ultima importazione o eliminazione, dalla sua copia di sicurezza."));
    connect(m_cmdAnnullaOperazione, &QPushButton::clicked, this, &TfrmCollezione::cmdAnnullaOperazioneClick);

    m_status = kit::hintLine(pan, {8, 624, 944, 32}, {14, 630, 932, 21}, kDesignStatus);
    for (QObject* o : {static_cast<QObject*>(this), static_cast<QObject*>(pan)})
        o->installEventFilter(this);

    // The window can be enlarged and maximised: the grid, the lists and the charts take the room.
    const QSize design = formSpec().clientSize;
    kit::stretch(pan, this, design, kPanelShares);
    kit::stretch(m_tabs->widget(0), this, design, kAlbumShares);
    kit::stretch(m_tabs->widget(1), this, design, kListsShares);
    kit::stretch(m_tabs->widget(2), this, design, kSwapsShares);
    kit::stretch(m_tabs->widget(3), this, design, kStatisticsShares);
    kit::restoreSize(this, kSizeName, design);
}

TfrmCollezione::~TfrmCollezione() = default;

void TfrmCollezione::done(int result)
{
    kit::keepSize(this, kSizeName);
    kit::FormDialog::done(result);
}

// --- Building ---------------------------------------------------------------------------

void TfrmCollezione::setHint(QWidget* w, const QString& hint)
{
    w->setToolTip(hint);
    w->setProperty("hint", hint);
    w->installEventFilter(this);
}

QPushButton* TfrmCollezione::pageButton(QWidget* page, const QString& name, const QRect& rect, const QString& text,
                                        const QString& hint)
{
    QPushButton* b = kit::button(page, name, rect, text);
    b->setFont(textFont(12, true));
    setHint(b, hint);
    return b;
}

void TfrmCollezione::buildAlbumPage(QWidget* page)
{
    caption(page, QStringLiteral("lblNumerazione"), {8, 6, 600, 18},
            QStringLiteral("Numerazione dell'album (per esempio 1-640, X1-X20, 1A, 1B):"));
    m_txtNumerazione = new QLineEdit(page);
    m_txtNumerazione->setObjectName(QStringLiteral("txtNumerazione"));
    m_txtNumerazione->setGeometry(8, 26, 600, 26);
    m_txtNumerazione->setFont(textFont(13, true));
    m_txtNumerazione->installEventFilter(this);
    kit::applyFieldHighlight(m_txtNumerazione);
    setHint(m_txtNumerazione, QStringLiteral("Le posizioni dell'album: numeri e intervalli separati da virgole."));
    QPushButton* apply = pageButton(page, QStringLiteral("btnApplica"), {616, 25, 100, 28}, QStringLiteral("Applica"),
                                    QStringLiteral("Conserva la numerazione e aggiorna le pagine."));
    connect(apply, &QPushButton::clicked, this, &TfrmCollezione::btnApplicaClick);

    caption(page, QStringLiteral("lblCampo"), {730, 6, 200, 18}, QStringLiteral("Conta le figurine per:"));
    m_cboCampo = new QComboBox(page);
    m_cboCampo->setObjectName(QStringLiteral("cboCampo"));
    m_cboCampo->setGeometry(730, 26, 200, 26);
    m_cboCampo->addItem(QStringLiteral("Posizione in album"), int(card::Periodo));
    m_cboCampo->addItem(QStringLiteral("Codice figurina"), int(card::Catalogo));
    setHint(m_cboCampo, QStringLiteral("Il campo della scheda che dice la posizione della figurina nell'album."));
    connect(m_cboCampo, &QComboBox::activated, this, &TfrmCollezione::cboCampoChange);

    m_lblErrore = kit::label(page, QStringLiteral("lblErrore"), {8, 55, 920, 18}, QString(), textFont(12, true));
    m_cboVista = new QComboBox(page);
    m_cboVista->setObjectName(QStringLiteral("cboVista"));
    m_cboVista->setGeometry(450, 75, 150, 24);
    m_cboVista->addItems({QStringLiteral("Per numero"), QStringLiteral("Per squadra")});
    m_cboVista->setVisible(false);
    setHint(m_cboVista, QStringLiteral("La griglia in ordine di numero, oppure squadra per squadra come l'elenco "
                                       "dell'album."));
    connect(m_cboVista, &QComboBox::activated, this, &TfrmCollezione::showCompletion);
    m_lblErrore->setStyleSheet(QStringLiteral("color: #C00000;"));

    m_lblCompletamento =
        kit::label(page, QStringLiteral("lblCompletamento"), {8, 76, 436, 22}, QString(), textFont(14, true));
    kit::navy(m_lblCompletamento);
    QLabel* legend = kit::label(
        page, QStringLiteral("lblLegenda"), {612, 76, 320, 22},
        QStringLiteral(
            "<span style='color:#9AAABB'>\u25a1</span> manca &nbsp; <span style='color:#3C9A46'>\u25a0</span> "
            "posseduta &nbsp; <span style='color:#F08C00'>\u25a0</span> doppia (copie)"),
        textFont(12), Qt::AlignRight | Qt::AlignVCenter);
    legend->setTextFormat(Qt::RichText);

    m_grid = new AlbumGrid(page);
    m_grid->setObjectName(QStringLiteral("grdAlbum"));
    m_grid->setGeometry(8, 100, 700, 310);
    setHint(m_grid, QStringLiteral("Un clic su una figurina ne elenca le copie qui sotto; un doppio clic ne mostra "
                                   "la scheda, o su una mancante prepara una nuova scheda."));
    connect(m_grid, &AlbumGrid::cellClicked, this, &TfrmCollezione::grdAlbumCellClick);
    connect(m_grid, &AlbumGrid::cellDoubleClicked, this, &TfrmCollezione::grdAlbumCellDblClick);

    // The copies of the chosen position: number of card, player, value.
    m_lblCopie = caption(page, QStringLiteral("lblCopie"), {8, 414, 560, 18},
                         QStringLiteral("Un clic su una casella ne elenca qui le copie."), false);
    m_lstCopie = new QListWidget(page);
    m_lstCopie->setObjectName(QStringLiteral("lstCopie"));
    m_lstCopie->setGeometry(8, 434, 580, 70);
    m_lstCopie->setFont(textFont(12));
    setHint(m_lstCopie, QStringLiteral("Un doppio clic su una copia ne mostra la scheda."));
    connect(m_lstCopie, &QListWidget::itemDoubleClicked, this, &TfrmCollezione::btnMostraSchedaClick);
    m_btnMostraScheda = pageButton(page, QStringLiteral("btnMostraScheda"), {596, 434, 112, 28},
                                   QStringLiteral("Mostra scheda"),
                                   QStringLiteral("Porta la copia scelta nella finestra delle schede."));
    m_btnMostraScheda->setEnabled(false);
    connect(m_btnMostraScheda, &QPushButton::clicked, this, &TfrmCollezione::btnMostraSchedaClick);
    m_grid->setDescription([this](int section, int cell) { return cardsAt(section, cell); });

    m_packets = new PacketsBox(
        page, m_sheet.archivePath(), [this] { return stickerAlbum(); },
        [this](QWidget* w, const QString& hint) { setHint(w, hint); });
    m_packets->setGeometry(716, 100, 216, 204);
    connect(m_packets, &PacketsBox::status, this, &TfrmCollezione::setStatus);
    connect(m_packets, &PacketsBox::albumChanged, this, [this] {
        loadAlbum(); // the new cards count at once
        m_cmdAnnullaOperazione->setVisible(undo_last::available(m_sheet.archivePath()));
    });

    m_lblFuori = caption(page, QStringLiteral("lblFuori"), {716, 310, 216, 18}, QStringLiteral("Fuori numerazione"));
    m_lstFuori = new QListWidget(page);
    m_lstFuori->setObjectName(QStringLiteral("lstFuori"));
    m_lstFuori->setGeometry(716, 330, 216, 150);
    setHint(m_lstFuori,
            QStringLiteral("Le schede con una posizione che la numerazione non comprende: un doppio clic ne "
                           "mostra la scheda."));
    connect(m_lstFuori, &QListWidget::itemDoubleClicked, this, &TfrmCollezione::lstFuoriDblClick);
    m_lblSenzaPosizione =
        kit::label(page, QStringLiteral("lblSenzaPosizione"), {716, 484, 216, 18}, QString(), textFont(11));
}

TfrmCollezione::ListBox* TfrmCollezione::buildListBox(QWidget* page, const QString& name, const QString& title,
                                                      const QRect& area, int commands)
{
    auto box = std::make_unique<ListBox>();
    ListBox* b = box.get();
    m_lists.push_back(std::move(box));
    b->name = name;
    b->title = title;
    b->caption = caption(page, QStringLiteral("lbl") + name, {area.x(), area.y(), area.width(), 20}, title);
    b->caption->setFont(textFont(13, true));
    b->text = new QPlainTextEdit(page);
    b->text->setObjectName(QStringLiteral("txt") + name);
    b->text->setGeometry(area.x(), area.y() + 22, area.width(), area.height() - 22 - 36);
    b->text->setReadOnly(true);
    b->text->setFont(textFont(13));
    struct Command
    {
        ListCommand which;
        const char* stem;
        const char* text;
        const char* hint;
        void (TfrmCollezione::*act)(ListBox*);
    };
    static const Command all[] = {
        {Copy, "btnCopia", "Copia", "Copia la lista negli appunti, da incollare in un messaggio.",
         &TfrmCollezione::copyList},
        {Save, "btnSalva", "Salva", "Salva la lista in un file di testo.", &TfrmCollezione::saveList},
        {Preview, "btnAnteprima", "Anteprima", "Mostra la lista come sar\u00e0 stampata.",
         &TfrmCollezione::previewList},
        {Print, "btnStampa", "Stampa", "Stampa la lista su fogli A4.", &TfrmCollezione::printList},
    };
    int x = area.x();
    for (const Command& c : all) {
        if (!(commands & c.which))
            continue;
        QPushButton* button =
            pageButton(page, QLatin1String(c.stem) + name, {x, area.y() + area.height() - 30, 104, 30},
                       QString::fromUtf8(c.text), QString::fromUtf8(c.hint));
        connect(button, &QPushButton::clicked, this, [this, b, act = c.act] { (this->*act)(b); });
        x += 110;
    }
    return b;
}

void TfrmCollezione::buildListsPage(QWidget* page)
{
    const int all = Copy | Save | Preview | Print;
    m_mancolista =
        buildListBox(page, QStringLiteral("Mancolista"), QStringLiteral("Mancolista"), {8, 32, 456, 468}, all);
    m_doppie = buildListBox(page, QStringLiteral("Doppie"), QStringLiteral("Doppie"), {476, 32, 456, 468}, all);
    m_chkPerSquadra = new QCheckBox(QStringLiteral("Con i nomi, per squadra"), page);
    m_chkPerSquadra->setObjectName(QStringLiteral("chkPerSquadra"));
    m_chkPerSquadra->setGeometry(8, 6, 300, 20);
    m_chkPerSquadra->setFont(textFont(12));
    m_chkPerSquadra->setVisible(false);
    setHint(m_chkPerSquadra, QStringLiteral("Le liste con il nome di ogni figurina dall'elenco dell'album, squadra "
                                            "per squadra (\"Inter: 101 Lautaro, 104 Barella\")."));
    connect(m_chkPerSquadra, &QCheckBox::toggled, this, &TfrmCollezione::showLists);
}

void TfrmCollezione::buildSwapsPage(QWidget* page)
{
    // The lists are read again once typing pauses, not at every keystroke.
    m_swapPause = new QTimer(this);
    m_swapPause->setSingleShot(true);
    m_swapPause->setInterval(250);
    connect(m_swapPause, &QTimer::timeout, this, &TfrmCollezione::showSwaps);
    caption(page, QStringLiteral("lblAmico"), {8, 9, 90, 20}, QStringLiteral("Scambi con:"));
    m_cboAmico = new QComboBox(page);
    m_cboAmico->setObjectName(QStringLiteral("cboAmico"));
    m_cboAmico->setGeometry(100, 6, 364, 26);
    m_cboAmico->setEditable(true);
    m_cboAmico->setFont(textFont(13));
    m_cboAmico->lineEdit()->setPlaceholderText(QStringLiteral("nome dell'amico"));
    setHint(m_cboAmico, QStringLiteral("Le liste incollate restano con l'archivio sotto il nome dell'amico, per la "
                                       "prossima volta."));
    connect(m_cboAmico, &QComboBox::activated, this, &TfrmCollezione::cboAmicoChange);
    connect(m_cboAmico->lineEdit(), &QLineEdit::textEdited, this, [this] { m_swapPause->start(); });
    auto pasteBox = [this, page](const QString& name, const QString& title, int top, int height, QLabel*& ignored) {
        caption(page, QStringLiteral("lbl") + name, {8, top, 456, 20}, title)->setFont(textFont(13, true));
        auto* box = new QPlainTextEdit(page);
        box->setObjectName(QStringLiteral("txt") + name);
        box->setGeometry(8, top + 22, 456, height);
        box->setFont(textFont(13));
        box->setPlaceholderText(QStringLiteral("Incolla qui la lista dell'amico, per esempio: 1-3, 7, 12 x2, X5"));
        connect(box, &QPlainTextEdit::textChanged, this, [this] {
            m_swapEdited = true;
            m_swapPause->start();
        });
        ignored = kit::label(page, QStringLiteral("lblIgnorati") + name, {8, top + height + 24, 456, 18}, QString(),
                             textFont(11));
        ignored->setStyleSheet(QStringLiteral("color: #6F6F6F;"));
        return box;
    };
    m_txtSuaMancolista = pasteBox(QStringLiteral("SuaMancolista"), QStringLiteral("Mancolista dell'amico"), 38, 160,
                                  m_lblIgnoratiMancolista);
    m_txtSueDoppie =
        pasteBox(QStringLiteral("SueDoppie"), QStringLiteral("Doppie dell'amico"), 262, 160, m_lblIgnoratiDoppie);
    m_btnRegistraScambio =
        pageButton(page, QStringLiteral("btnRegistraScambio"), {8, 470, 200, 28}, QStringLiteral("Registra scambio"),
                   QStringLiteral("Registra lo scambio fatto: le doppie date escono dall'archivio, le figurine "
                                  "ricevute entrano. Prima viene fatta una copia dell'archivio."));
    m_btnRegistraScambio->setEnabled(false);
    connect(m_btnRegistraScambio, &QPushButton::clicked, this, &TfrmCollezione::btnRegistraScambioClick);
    m_possoDare =
        buildListBox(page, QStringLiteral("PossoDare"), QStringLiteral("Posso dare"), {476, 6, 456, 244}, Copy | Print);
    m_possoRicevere = buildListBox(page, QStringLiteral("PossoRicevere"), QStringLiteral("Posso ricevere"),
                                   {476, 258, 456, 244}, Copy | Print);
}

QChartView* TfrmCollezione::buildChart(QWidget* page, const QString& name, const QRect& rect, const QString& title,
                                       const QString& suffix)
{
    // The title stands over the chart, with the chart's commands at its right; the chart
    // itself carries it only when it is saved or printed.
    caption(page, QStringLiteral("lblGrafico") + name, {rect.x(), rect.y() + 2, rect.width() - 210, 20}, title);
    QPushButton* save =
        pageButton(page, QStringLiteral("btnSalvaGrafico") + name, {rect.right() - 203, rect.y(), 100, 24},
                   QStringLiteral("Salva PNG"), QStringLiteral("Salva il grafico come immagine PNG."));
    QPushButton* print =
        pageButton(page, QStringLiteral("btnStampaGrafico") + name, {rect.right() - 99, rect.y(), 100, 24},
                   QStringLiteral("Stampa"), QStringLiteral("Stampa il grafico su un foglio A4."));
    auto* view = new QChartView(page);
    view->setObjectName(QStringLiteral("cht") + name);
    view->setGeometry(rect.adjusted(0, 28, 0, 0));
    view->setRenderHint(QPainter::Antialiasing);
    view->setProperty("title", title);
    view->chart()->legend()->hide();
    view->chart()->setMargins(QMargins(2, 2, 2, 2));
    view->chart()->setBackgroundRoundness(0);
    connect(save, &QPushButton::clicked, this, [this, view, suffix] { saveChart(view, suffix); });
    connect(print, &QPushButton::clicked, this, [this, view] { printChart(view); });
    return view;
}

void TfrmCollezione::buildStatisticsPage(QWidget* page)
{
    // Four tiles with the album's figures.
    auto tile = [page](const QString& name, int x, const QString& title) {
        new kit::Shape(page, QStringLiteral("shp") + name, {x, 6, 226, 50}, Qt::white, {},
                       QColor::fromRgba(kit::kTopBarOutline));
        caption(page, QStringLiteral("lblTitolo") + name, {x + 8, 9, 210, 18}, title, false);
        QLabel* value =
            kit::label(page, QStringLiteral("lbl") + name, {x + 8, 27, 210, 26}, QString(), textFont(17, true));
        kit::navy(value);
        return value;
    };
    m_lblFigurine = tile(QStringLiteral("Figurine"), 8, QStringLiteral("Figurine in archivio"));
    m_lblValoreTotale = tile(QStringLiteral("ValoreTotale"), 242, QStringLiteral("Valore totale"));
    m_lblSenzaValore = tile(QStringLiteral("SenzaValore"), 476, QStringLiteral("Figurine senza valore"));
    m_lblInVendita = tile(QStringLiteral("InVendita"), 710, QStringLiteral("In vendita e loro valore"));

    auto* tables = new QTabWidget(page);
    tables->setObjectName(QStringLiteral("tabTabelle"));
    tables->setGeometry(8, 64, 456, 228);
    const QString count = QStringLiteral("Figurine");
    const QString value = QStringLiteral("Valore (\u20ac)");
    m_tblSquadre = table(nullptr, QStringLiteral("tblSquadre"), {}, {QStringLiteral("Squadra"), count, value});
    m_tblAnni = table(nullptr, QStringLiteral("tblAnni"), {}, {QStringLiteral("Anno di uscita"), count, value});
    m_tblNazioni = table(nullptr, QStringLiteral("tblNazioni"), {}, {QStringLiteral("Nazionalit\u00e0"), count, value});
    tables->addTab(m_tblSquadre, QStringLiteral("Per squadra"));
    tables->addTab(m_tblAnni, QStringLiteral("Per anno"));
    tables->addTab(m_tblNazioni, QStringLiteral("Per nazionalit\u00e0"));
    for (QTableWidget* t : {m_tblSquadre, m_tblAnni, m_tblNazioni}) {
        t->setColumnWidth(1, 80);
        t->setColumnWidth(2, 110);
        setHint(t, QStringLiteral("Un clic sull'intestazione di una colonna ordina la tabella."));
    }

    caption(page, QStringLiteral("lblPiuPreziose"), {8, 296, 456, 18},
            QStringLiteral("Le dieci figurine di maggior valore"));
    m_tblPiuPreziose =
        table(page, QStringLiteral("tblPiuPreziose"), {8, 314, 456, 188},
              {QStringLiteral("Giocatore"), QStringLiteral("Squadra"), QStringLiteral("Posizione"), value});
    m_tblPiuPreziose->setColumnWidth(1, 120);
    m_tblPiuPreziose->setColumnWidth(2, 72);
    m_tblPiuPreziose->setColumnWidth(3, 84);
    m_tblPiuPreziose->verticalHeader()->setMinimumSectionSize(14);
    m_tblPiuPreziose->verticalHeader()->setDefaultSectionSize(16);
    m_tblPiuPreziose->horizontalHeader()->setFixedHeight(22); // the ten rows in view
    m_tblPiuPreziose->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHint(m_tblPiuPreziose, QStringLiteral("Un doppio clic su una figurina ne mostra la scheda."));
    connect(m_tblPiuPreziose, &QTableWidget::cellDoubleClicked, this, &TfrmCollezione::tblPiuPreziosiDblClick);

    m_chtSquadre = buildChart(page, QStringLiteral("Squadre"), {476, 64, 456, 256},
                              QStringLiteral("Valore per squadra (\u20ac)"), QStringLiteral("valore per squadra"));
    m_chtAnni = buildChart(page, QStringLiteral("Anni"), {476, 326, 456, 176},
                           QStringLiteral("Figurine per anno di uscita"), QStringLiteral("figurine per anno"));
}

// --- Window life ------------------------------------------------------------------------

void TfrmCollezione::showEvent(QShowEvent* event)
{
    kit::FormDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        fillFriends();
        m_cboAmico->setCurrentText(QString());
        loadAlbum();
    }
}

bool TfrmCollezione::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const QVariant hint = watched->property("hint");
        if (hint.isValid())
            setStatus(hint.toString());
        else if (watched == this || watched == panel())
            setStatus({});
    }
    if (watched == m_txtNumerazione && event->type() == QEvent::KeyPress &&
        kit::isEnter(static_cast<QKeyEvent*>(event)->key())) {
        btnApplicaClick();
        return true;
    }
    return kit::FormDialog::eventFilter(watched, event);
}

void TfrmCollezione::setStatus(const QString& text)
{
    m_status->setText(text);
}

void TfrmCollezione::cmdImportaClick()
{
    // The import window can also take the last import back: any change of the album shows.
    const QFileInfo before(m_sheet.archivePath());
    const qint64 size = before.size();
    const QDateTime modified = before.lastModified();
    TfrmImportaFoglio window(m_sheet.archivePath(), this);
    // Accepted: cards appended, or the album's checklist brought in.
    const bool imported = window.exec() == QDialog::Accepted;
    const QFileInfo after(m_sheet.archivePath());
    if (imported || after.size() != size || after.lastModified() != modified)
        loadAlbum(); // the new cards count at once
    m_cmdAnnullaOperazione->setVisible(undo_last::available(m_sheet.archivePath()));
}

void TfrmCollezione::cmdCopieClick()
{
    TfrmCopie window(QFileInfo(m_sheet.archivePath()).absolutePath(), m_sheet.archiveName(), this);
    window.exec();
    m_cmdAnnullaOperazione->setVisible(undo_last::available(m_sheet.archivePath()));
    loadAlbum(); // a copy put back shows at once
}

void TfrmCollezione::cmdAnnullaOperazioneClick()
{
    if (!undo_last::offer(this, m_sheet.archivePath()))
        return;
    m_cmdAnnullaOperazione->setVisible(false);
    loadAlbum(); // the cards as they are again
}

void TfrmCollezione::cmdGuidaClick()
{
    help_seam::open(this, help::Topic::Collection);
}

void TfrmCollezione::cmdEsciClick()
{
    close();
}

// --- Reading and showing ----------------------------------------------------------------

void TfrmCollezione::loadAlbum()
{
    // A read that fails leaves every page blank: a failed read is not an empty album.
    m_readFailed = !scan(card::Periodo);
    if (m_readFailed)
        return;
    collection::readChecklistFile(m_sheet.archivePath(), m_checklist);
    m_fixed = column_match::loadFixedValues(m_sheet.archivePath());
    QString line;
    QString error;
    const collection::NumberingRead read = collection::readNumberingFile(m_sheet.archivePath(), line, &error);
    // Without a numbering: the checklist's positions, else 1 to the highest number held.
    if (read != collection::NumberingRead::Read)
        line = collection::numberingOf(m_checklist);
    if (read != collection::NumberingRead::Read && line.isEmpty())
        line = collection::proposedNumbering(m_scan.highestNumber);
    m_txtNumerazione->setText(line);
    showNumbering(line);
    showStatistics();
    // The stored line stays as it is until the collector applies another one.
    if (read == collection::NumberingRead::Failed)
        m_lblErrore->setText(QStringLiteral("La numerazione salvata non pu\u00f2 essere letta: %1").arg(error));
}

// Reads the album for `field`; on failure says so and keeps what was read before.
bool TfrmCollezione::scan(card::Field field)
{
    try {
        m_scan = collection::scanAlbum(m_sheet.archivePath(), field);
        return true;
    } catch (const ArchiveError&) {
        notices::accessFailure(this);
        return false;
    }
}

// Reads the line into the numbering the pages show; a line that cannot be read leaves the
// pages as they were and says where the fault is.
bool TfrmCollezione::showNumbering(const QString& line)
{
    if (!line.trimmed().isEmpty()) {
        collection::NumberingFault fault;
        const std::optional<collection::Numbering> read = collection::Numbering::parse(line, &fault);
        if (!read) {
            m_lblErrore->setText(fault.message);
            return false;
        }
        m_numbering = *read;
    } else {
        m_numbering = collection::Numbering();
    }
    m_lblErrore->clear();
    showCompletion();
    return true;
}

void TfrmCollezione::showCompletion()
{
    m_completion = collection::complete(m_numbering, m_scan);
    m_packets->refresh();
    const collection::Progress& all = m_completion.overall;
    m_lblCompletamento->setText(m_numbering.isEmpty()
                                    ? QStringLiteral("Nessuna numerazione: scrivere le posizioni dell'album.")
                                    : QStringLiteral("Possedute %1 su %2 (%3), mancano %4")
                                          .arg(all.held)
                                          .arg(all.total)
                                          .arg(collection::percentText(all))
                                          .arg(m_completion.missingCount()));

    // The grid's sections: the numbering's own, or with the checklist one per team; each cell
    // knows the position it shows.
    m_cboVista->setVisible(!m_checklist.isEmpty());
    m_gridPositions.clear();
    QList<AlbumGrid::Section> sections;
    const auto addSection = [&](const QString& title, const QList<int>& positions) {
        AlbumGrid::Section section;
        section.title = title;
        collection::Progress progress;
        progress.total = int(positions.size());
        section.cells.reserve(positions.size());
        for (int i : positions) {
            section.cells.append({m_numbering.at(i).key, m_completion.copies.at(i)});
            progress.held += m_completion.copies.at(i) > 0 ? 1 : 0;
        }
        section.completion = QStringLiteral("%1 / %2 (%3)")
                                 .arg(progress.held)
                                 .arg(progress.total)
                                 .arg(collection::percentText(progress));
        sections.append(std::move(section));
        m_gridPositions.append(positions);
    };
    if (!m_checklist.isEmpty() && m_cboVista->currentIndex() == 1) {
        for (const collection::TeamSection& team : collection::teamSections(m_numbering, m_checklist))
            addSection(team.team, team.positions);
    } else {
        for (const collection::Section& part : m_numbering.sections()) {
            QList<int> positions(part.count);
            std::iota(positions.begin(), positions.end(), part.first);
            addSection(part.prefix.isEmpty() ? part.title : QStringLiteral("Serie %1").arg(part.title), positions);
        }
    }
    m_grid->setSections(std::move(sections));
    m_lstCopie->clear();
    m_btnMostraScheda->setEnabled(false);
    m_lblCopie->setText(QStringLiteral("Un clic su una casella ne elenca qui le copie."));

    // The cards outside the numbering, in the order of their positions ("9" before "10").
    QList<int> outside = m_completion.outside;
    QCollator order;
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(outside.begin(), outside.end(), [&](int a, int b) {
        return order.compare(m_scan.holdings.at(a).key, m_scan.holdings.at(b).key) < 0;
    });
    m_lstFuori->clear();
    for (int h : std::as_const(outside)) {
        const collection::Holding& holding = m_scan.holdings.at(h);
        auto* item = new QListWidgetItem(
            holding.records.size() > 1 ? QStringLiteral("%1 (%2 copie)").arg(holding.text).arg(holding.records.size())
                                       : holding.text,
            m_lstFuori);
        item->setData(Qt::UserRole, holding.records.first());
    }
    m_lblFuori->setText(QStringLiteral("Fuori numerazione: %1").arg(figurine(m_completion.outsideCards)));
    m_lblSenzaPosizione->setText(
        QStringLiteral("Senza %1: %2")
            .arg(m_scan.field == card::Catalogo ? QStringLiteral("codice") : QStringLiteral("posizione"))
            .arg(figurine(int(m_scan.withoutPosition.size()))));

    showLists();
    showSwaps();
}

void TfrmCollezione::showLists()
{
    // With the checklist the lists can name each sticker, grouped by team.
    m_chkPerSquadra->setVisible(!m_checklist.isEmpty());
    const bool named = !m_checklist.isEmpty() && m_chkPerSquadra->isChecked();
    const int missing = m_completion.missingCount();
    const QList<collection::Counted> doubles = collection::doublePositions(m_completion);
    const int spare = m_completion.spareCount();
    setList(m_mancolista, QStringLiteral("Mancolista: %1").arg(figurine(missing)),
            QStringLiteral("%1 mancanti su %2").arg(figurine(missing)).arg(m_completion.overall.total),
            named ? collection::groupedText(m_numbering, m_checklist, collection::missingPositions(m_completion))
                  : collection::missingText(m_numbering, m_completion));
    const QString doubleCounts =
        QStringLiteral("%1, %2 in pi\u00f9")
            .arg(figurine(int(doubles.size())))
            .arg(spare == 1 ? QStringLiteral("1 copia") : QStringLiteral("%1 copie").arg(spare));
    setList(m_doppie, QStringLiteral("Doppie: %1").arg(doubleCounts), doubleCounts,
            named ? collection::groupedText(m_numbering, m_checklist, doubles)
                  : collection::doublesText(m_numbering, m_completion));
}

void TfrmCollezione::setList(ListBox* box, const QString& captionText, const QString& counts, const QString& text)
{
    box->caption->setText(captionText);
    box->counts = counts;
    box->text->setPlainText(text);
}

void TfrmCollezione::showSwaps()
{
    // The friend's lists are read off the window's thread once typing pauses: a pasted list of
    // any length never holds the window. A reading overtaken by a newer one is dropped.
    struct Reading
    {
        collection::PastedList missing;
        collection::PastedList doubles;
        collection::SwapAnswer answer;
    };
    keepFriendLists();
    const int reading = ++m_swapReading;
    kit::runInBackground(
        this,
        [missingText = m_txtSuaMancolista->toPlainText(), doublesText = m_txtSueDoppie->toPlainText(),
         numbering = m_numbering, completion = m_completion] {
            Reading r;
            r.missing = collection::readPastedList(missingText, numbering);
            r.doubles = collection::readPastedList(doublesText, numbering);
            r.answer = collection::matchSwaps(numbering, completion, r.missing, r.doubles);
            return r;
        },
        [this, reading](const Reading& r) {
            if (reading == m_swapReading)
                showSwapAnswer(r.missing, r.doubles, r.answer);
        });
}

void TfrmCollezione::showSwapAnswer(const collection::PastedList& missing, const collection::PastedList& doubles,
                                    const collection::SwapAnswer& answer)
{
    // Words such as "mancano:" are passed over without a word; what looks like a position but
    // is not one of the album's (or cannot be read) is named, so a slip is seen, and so is a
    // list cut short or a count cut to its most.
    auto ignoredText = [](const collection::PastedList& list) {
        QStringList said;
        if (!list.unknown.isEmpty())
            said.append(QStringLiteral("Non considerati: %1").arg(list.unknown.join(QStringLiteral(", "))));
        if (list.cut)
            said.append(QStringLiteral("lista troppo lunga: letta fino a %1 figurine").arg(collection::kMaxTaken));
        if (list.countsCut)
            said.append(QStringLiteral("copie contate fino a %1 per figurina").arg(collection::kMaxCount));
        return said.join(QStringLiteral("; "));
    };
    m_swapAnswer = answer;
    m_btnRegistraScambio->setEnabled(!m_readFailed && (answer.giveCopies > 0 || answer.receiveCopies > 0));
    m_lblIgnoratiMancolista->setText(ignoredText(missing));
    m_lblIgnoratiDoppie->setText(ignoredText(doubles));
    setList(m_possoDare, QStringLiteral("Posso dare: %1").arg(figurine(answer.giveCopies)),
            QStringLiteral("%1 da dare").arg(figurine(answer.giveCopies)), answer.giveText);
    setList(m_possoRicevere, QStringLiteral("Posso ricevere: %1").arg(figurine(answer.receiveCopies)),
            QStringLiteral("%1 da ricevere").arg(figurine(answer.receiveCopies)), answer.receiveText);
}

void TfrmCollezione::showStatistics()
{
    const facts::Stats& stats = m_scan.stats;
    m_lblFigurine->setText(QString::number(stats.cards));
    m_lblValoreTotale->setText(euro(stats.totalValue));
    m_lblSenzaValore->setText(QString::number(stats.withoutValue));
    m_lblInVendita->setText(QStringLiteral("%1 per %2").arg(stats.forSale).arg(euro(stats.forSaleValue)));
    fillTally(m_tblSquadre, stats.byTeam);
    fillTally(m_tblAnni, stats.byYear);
    fillTally(m_tblNazioni, stats.byCountry);

    m_tblPiuPreziose->setRowCount(int(stats.mostValuable.size()));
    for (int r = 0; r < stats.mostValuable.size(); ++r) {
        const facts::Valuable& v = stats.mostValuable.at(r);
        auto* name = new QTableWidgetItem(v.name);
        name->setData(Qt::UserRole, v.record);
        m_tblPiuPreziose->setItem(r, 0, name);
        m_tblPiuPreziose->setItem(r, 1, new QTableWidgetItem(v.team));
        m_tblPiuPreziose->setItem(r, 2, new QTableWidgetItem(v.position));
        m_tblPiuPreziose->setItem(r, 3, new NumberItem(v.value, v.cents));
    }

    // Value by team: the ten teams of the highest value, the others together, on a scale that
    // one outlier does not flatten (collection::teamValueChart).
    const collection::TeamValueChart teams = collection::teamValueChart(stats.byTeam);
    QStringList teamNames;
    QList<qreal> teamEuros;
    for (const collection::Bar& bar : teams.bars) {
        teamNames.append(bar.label);
        teamEuros.append(bar.value);
    }
    // Horizontal bars are drawn from the bottom up: the largest goes last, to the top.
    std::reverse(teamNames.begin(), teamNames.end());
    std::reverse(teamEuros.begin(), teamEuros.end());
    auto* teamValues = new QBarSet(QStringLiteral("Valore (\u20ac)"));
    teamValues->append(teamEuros);
    teamValues->setColor(QColor::fromRgb(0x2B72C2));
    auto* teamSeries = new QHorizontalBarSeries;
    teamSeries->setObjectName(QStringLiteral("serValorePerSquadra"));
    teamSeries->append(teamValues);
    // Each bar says its value.
    teamSeries->setLabelsVisible(true);
    teamSeries->setLabelsFormat(QStringLiteral("@value"));
    teamSeries->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    teamValues->setLabelColor(Qt::white);
    QChart* teamChart = m_chtSquadre->chart();
    teamChart->removeAllSeries();
    for (QAbstractAxis* axis : teamChart->axes())
        teamChart->removeAxis(axis);
    teamChart->addSeries(teamSeries);
    auto* teamAxis = new QBarCategoryAxis;
    teamAxis->append(teamNames);
    teamAxis->setLabelsFont(textFont(10));
    teamAxis->setTruncateLabels(false); // a team's name is what the bar is about
    teamChart->addAxis(teamAxis, Qt::AlignLeft);
    teamSeries->attachAxis(teamAxis);
    auto* valueAxis = new QValueAxis;
    valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    teamChart->addAxis(valueAxis, Qt::AlignBottom);
    teamSeries->attachAxis(valueAxis);
    valueAxis->setRange(0, std::max(1.0, teams.axisMax));
    if (!teams.cut)
        valueAxis->applyNiceNumbers();

    // Cards by year of issue, years in order.
    const collection::YearChart years = collection::yearChart(stats.byYear);
    const QStringList& yearNames = years.years;
    auto* yearCounts = new QBarSet(QStringLiteral("Figurine"));
    for (int count : years.counts)
        *yearCounts << count;
    const int most = years.most;
    yearCounts->setColor(QColor::fromRgb(0x3C9A46));
    auto* yearSeries = new QBarSeries;
    yearSeries->setObjectName(QStringLiteral("serFigurinePerAnno"));
    yearSeries->append(yearCounts);
    QChart* yearChart = m_chtAnni->chart();
    yearChart->removeAllSeries();
    for (QAbstractAxis* axis : yearChart->axes())
        yearChart->removeAxis(axis);
    yearChart->addSeries(yearSeries);
    // The bars stand at 0, 1, 2, ... on a numeric axis that names a year under some of them:
    // every year when they fit side by side, else every second, third, ... year, so the
    // labels never shrink to "...".
    auto* yearAxis = new QCategoryAxis;
    yearAxis->setObjectName(QStringLiteral("axsAnni"));
    yearAxis->setLabelsFont(textFont(10));
    yearAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    yearAxis->setStartValue(-0.5);
    yearAxis->setRange(-0.5, std::max<qsizetype>(1, yearNames.size()) - 0.5);
    yearAxis->setGridLineVisible(false);
    for (int i = 0; i < yearNames.size(); i += years.labelStep)
        yearAxis->append(yearNames.at(i), i);
    yearChart->addAxis(yearAxis, Qt::AlignBottom);
    yearSeries->attachAxis(yearAxis);
    auto* countAxis = new QValueAxis;
    countAxis->setLabelFormat(QStringLiteral("%d"));
    countAxis->setRange(0, std::max(1, most));
    yearChart->addAxis(countAxis, Qt::AlignLeft);
    yearSeries->attachAxis(countAxis);
    countAxis->applyNiceNumbers();
}

// --- Commands ---------------------------------------------------------------------------

void TfrmCollezione::btnApplicaClick()
{
    // After a failed read the album is read again first: nothing is kept while the pages do
    // not show it.
    if (m_readFailed) {
        if (!scan(m_scan.field))
            return;
        m_readFailed = false;
        showStatistics();
    }
    const QString line = m_txtNumerazione->text();
    if (!showNumbering(line))
        return;
    QString error;
    if (!collection::writeNumberingFile(m_sheet.archivePath(), line, &error)) {
        notices::warning(this, QStringLiteral("La numerazione non \u00e8 stata salvata: %1").arg(error));
        return;
    }
    setStatus(QStringLiteral("La numerazione \u00e8 stata salvata."));
    if (line.trimmed().isEmpty()) { // no numbering kept: the proposal again
        m_txtNumerazione->setText(collection::proposedNumbering(m_scan.highestNumber));
        showNumbering(m_txtNumerazione->text());
    }
}

void TfrmCollezione::cboCampoChange()
{
    const auto field = card::Field(m_cboCampo->currentData().toInt());
    if (m_readFailed) { // read for this field when the album is read again
        m_scan.field = field;
        return;
    }
    if (field == m_scan.field)
        return;
    if (!scan(field)) { // the pages go on showing the field they were read for
        m_cboCampo->setCurrentIndex(m_cboCampo->findData(int(m_scan.field)));
        return;
    }
    showNumbering(m_txtNumerazione->text());
}

// The players of the cards at a held position, for the grid's tooltip: read when asked, a
// few cards at most; nothing when the album cannot be read now.
QString TfrmCollezione::cardsAt(int section, int cell) const
{
    const int index = m_gridPositions.at(section).at(cell);
    const int holding = m_completion.holding.value(index, -1);
    if (holding < 0) {
        // A missing sticker: what the checklist says it is.
        const collection::ChecklistEntry* entry = m_checklist.find(m_numbering.at(index).key);
        if (!entry || entry->values[card::Denominazione].isEmpty())
            return {};
        return entry->values[card::Tipologia].isEmpty()
                   ? entry->values[card::Denominazione]
                   : QStringLiteral("%1 (%2)").arg(entry->values[card::Denominazione], entry->values[card::Tipologia]);
    }
    const QList<int>& records = m_scan.holdings.at(holding).records;
    QStringList lines;
    try {
        CardArchive archive(m_sheet.archivePath(), CardArchive::Mode::ReadOnly);
        for (int i = 0; i < std::min<qsizetype>(records.size(), 3); ++i) {
            const card::CardRecord card = archive.read(records.at(i));
            lines.append(QStringLiteral("%1 (%2)").arg(card[card::Denominazione], card[card::Tipologia]));
        }
        archive.close();
    } catch (const ArchiveError&) {
        return {}; // the tooltip is left out; a click on the cell reports what cannot be read
    }
    if (records.size() > 3)
        lines.append(QStringLiteral("..."));
    return lines.join(u'\n');
}

void TfrmCollezione::grdAlbumCellClick(int section, int cell)
{
    // Every copy of the position, the one added first chosen.
    const int index = m_gridPositions.at(section).at(cell);
    const int holding = m_completion.holding.at(index);
    const QString key = m_numbering.at(index).key;
    m_lstCopie->clear();
    m_btnMostraScheda->setEnabled(false);
    if (holding < 0) {
        m_lblCopie->setText(QStringLiteral("%1: manca (un doppio clic prepara una nuova scheda)").arg(key));
        return;
    }
    const QList<int>& records = m_scan.holdings.at(holding).records;
    m_lblCopie->setText(records.size() == 1 ? QStringLiteral("%1: 1 copia").arg(key)
                                            : QStringLiteral("%1: %2 copie").arg(key).arg(records.size()));
    try {
        CardArchive archive(m_sheet.archivePath(), CardArchive::Mode::ReadOnly);
        for (int record : records) {
            if (record > archive.count())
                continue;
            const card::CardRecord c = archive.read(record);
            auto* item = new QListWidgetItem(QStringLiteral("scheda n. %1   %2 (%3)   %4")
                                                 .arg(record)
                                                 .arg(c[card::Denominazione], c[card::Tipologia], euro(c[card::Valore])),
                                             m_lstCopie);
            item->setData(Qt::UserRole, record);
        }
        archive.close();
    } catch (const ArchiveError&) {
        notices::accessFailure(this);
        return;
    }
    if (m_lstCopie->count() > 0) {
        m_lstCopie->setCurrentRow(0);
        m_btnMostraScheda->setEnabled(true);
    }
}

void TfrmCollezione::grdAlbumCellDblClick(int section, int cell)
{
    const int index = m_gridPositions.at(section).at(cell);
    const int holding = m_completion.holding.at(index);
    if (holding >= 0) {
        bringCard(m_scan.holdings.at(holding).records.first());
        return;
    }
    if (m_sheet.startNewCard(m_scan.field, m_numbering.at(index).key))
        accept();
}

void TfrmCollezione::btnMostraSchedaClick()
{
    if (QListWidgetItem* item = m_lstCopie->currentItem())
        bringCard(item->data(Qt::UserRole).toInt());
}

void TfrmCollezione::lstFuoriDblClick()
{
    if (QListWidgetItem* item = m_lstFuori->currentItem())
        bringCard(item->data(Qt::UserRole).toInt());
}

void TfrmCollezione::tblPiuPreziosiDblClick()
{
    const int row = m_tblPiuPreziose->currentRow();
    if (row >= 0)
        bringCard(m_tblPiuPreziose->item(row, 0)->data(Qt::UserRole).toInt());
}

void TfrmCollezione::bringCard(int record)
{
    if (!m_sheet.mayReplaceCard())
        return;
    try {
        CardArchive archive(m_sheet.archivePath());
        const card::CardRecord card = archive.read(record);
        archive.close();
        m_sheet.showCard(card, record);
    } catch (const ArchiveError&) {
        notices::accessFailure(this);
        return;
    }
    accept();
}

void TfrmCollezione::copyList(ListBox* box)
{
    QApplication::clipboard()->setText(box->text->toPlainText());
    // The message agrees with its list: "Doppie copiate", "Mancolista copiata".
    setStatus(box == m_doppie       ? QStringLiteral("Doppie copiate negli appunti.")
              : box == m_mancolista ? QStringLiteral("Mancolista copiata negli appunti.")
                                    : QStringLiteral("Lista \"%1\" copiata negli appunti.").arg(box->title));
}

list_report::Content TfrmCollezione::reportOf(const ListBox* box) const
{
    return {box->title, m_sheet.archiveName(), box->counts, box->text->toPlainText()};
}

void TfrmCollezione::saveList(ListBox* box)
{
    const QString suggested =
        program_folder::file(QStringLiteral("%1 - %2.txt").arg(m_sheet.archiveName(), box->title.toLower()));
    const QString path =
        file_dialogs::saveFile(this, QStringLiteral("Salva la lista"), QStringLiteral("File di testo (*.txt)"),
                               QStringLiteral("txt"), suggested);
    if (path.isEmpty())
        return;
    const QString text = QStringLiteral("%1 - %2\n%3\n\n%4\n")
                             .arg(box->title, m_sheet.archiveName(), box->counts, box->text->toPlainText());
    QString reason;
    if (!writeChosenFile(path, text.toUtf8(), m_sheet.archivePath(), &reason))
        notices::warning(this, saveFailed(kListSaveFailed, reason));
}

void TfrmCollezione::previewList(ListBox* box)
{
    const list_report::Content content = reportOf(box);
    preview_seam::show(this, list_report::pageLayout(),
                       [content](QPrinter* printer) { list_report::print(*printer, content); });
}

void TfrmCollezione::printList(ListBox* box)
{
    const std::unique_ptr<QPrinter> printer = print_seam::askPrinter(this, list_report::pageLayout());
    if (!printer)
        return;
    if (!list_report::print(*printer, reportOf(box)))
        notices::errorReport(this, kPrintFailed);
}

void TfrmCollezione::saveChart(QChartView* chart, const QString& suffix)
{
    const QString suggested = program_folder::file(QStringLiteral("%1 - %2.png").arg(m_sheet.archiveName(), suffix));
    const QString path =
        file_dialogs::saveFile(this, QStringLiteral("Salva il grafico"), QStringLiteral("Immagini PNG (*.png)"),
                               QStringLiteral("png"), suggested);
    if (path.isEmpty())
        return;
    // Drawn at twice the size on screen, so the picture stays sharp when printed or enlarged.
    QImage image(chart->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderChart(chart, p, QRectF(image.rect()));
    }
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    QString reason;
    if (!writeChosenFile(path, bytes, m_sheet.archivePath(), &reason))
        notices::warning(this, saveFailed(kChartSaveFailed, reason));
}

void TfrmCollezione::printChart(QChartView* chart)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(15, 15, 15, 15),
                             QPageLayout::Millimeter);
    const std::unique_ptr<QPrinter> printer = print_seam::askPrinter(this, layout);
    if (!printer)
        return;
    QPainter p;
    if (!p.begin(printer.get())) {
        notices::errorReport(this, kPrintFailed);
        return;
    }
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    const QRect area(0, 0, page.width(), page.height());
    p.setPen(QColor::fromRgba(kit::kCaptionNavy));
    QFont title(QStringLiteral("Verdana"));
    title.setPointSize(14);
    title.setBold(true);
    p.setFont(title);
    const int band = printer->resolution() / 2; // half an inch for the album's name
    p.drawText(QRect(0, 0, area.width(), band), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Album \"%1\"").arg(m_sheet.archiveName()));
    // Fitted to the page, keeping the chart's proportions.
    QSize size = chart->size();
    size.scale(area.width(), area.height() - band, Qt::KeepAspectRatio);
    renderChart(chart, p, QRectF(QPointF(0, band), QSizeF(size)));
    p.end();
}

// --- Stickers recorded --------------------------------------------------------------------

stickers::Album TfrmCollezione::stickerAlbum() const
{
    stickers::Album album;
    album.numbering = m_numbering;
    album.completion = m_completion;
    album.checklist = m_checklist;
    album.fixed = m_fixed;
    album.countingField = m_scan.field;
    return album;
}

void TfrmCollezione::fillFriends()
{
    const QSignalBlocker quiet(m_cboAmico);
    const QString current = m_cboAmico->currentText();
    m_cboAmico->clear();
    for (const collection::FriendLists& f : collection::readFriendLists(m_sheet.archivePath()))
        m_cboAmico->addItem(f.name);
    m_cboAmico->setCurrentText(current);
}

void TfrmCollezione::cboAmicoChange()
{
    // The lists kept for the friend chosen take the boxes' place.
    const QString name = m_cboAmico->currentText();
    for (const collection::FriendLists& f : collection::readFriendLists(m_sheet.archivePath())) {
        if (f.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        m_txtSuaMancolista->setPlainText(f.missing);
        m_txtSueDoppie->setPlainText(f.doubles);
        m_swapEdited = false;
        showSwaps();
        return;
    }
}

void TfrmCollezione::keepFriendLists()
{
    const QString name = text::trimmed(m_cboAmico->currentText());
    if (name.isEmpty() || !m_swapEdited)
        return;
    m_swapEdited = false;
    QString reason;
    if (!collection::keepFriendLists(m_sheet.archivePath(),
                                     {name, m_txtSuaMancolista->toPlainText(), m_txtSueDoppie->toPlainText()},
                                     &reason))
        setStatus(QStringLiteral("Le liste di %1 non sono state conservate (%2).").arg(name, reason));
    else
        fillFriends();
}

void TfrmCollezione::btnRegistraScambioClick()
{
    const stickers::Album album = stickerAlbum();
    TfrmRegistraScambio window(m_numbering, m_checklist, m_swapAnswer, this);
    if (window.exec() != QDialog::Accepted)
        return;
    const stickers::SwapPlan plan = stickers::planSwap(album, m_scan, window.given(), window.received());
    if (plan.lackingCards > 0) {
        stickers::PacketPreview lacking;
        lacking.lackingFields = plan.lackingFields;
        lacking.lackingCards = plan.lackingCards;
        notices::warning(this, QStringLiteral("Lo scambio non pu\u00f2 essere registrato.\r\n\r\n") +
                                   stickers::previewText(album, lacking));
        return;
    }
    if (!plan.recordable() || notices::ask(this, stickers::swapQuestion(album, plan)) != notices::Answer::Yes)
        return;
    setStatus(QStringLiteral("Registrazione dello scambio in corso..."));
    m_btnRegistraScambio->setEnabled(false);
    const stickers::Recorded r = kit::waitInBackground(
        this, [path = m_sheet.archivePath(), album, plan] { return stickers::recordSwap(path, album, plan); });
    setStatus(QString());
    using Failure = stickers::Recorded::Failure;
    if (r.failure == Failure::AlbumUnreadable || r.failure == Failure::WriteFailed) {
        notices::accessFailure(this);
        return;
    }
    if (r.failure == Failure::CopyNotWritten) {
        notices::warning(this, notices::copyNotWrittenText(r.reason));
        return;
    }
    if (r.failure == Failure::Changed) {
        notices::warning(this, QStringLiteral("L'archivio \u00e8 cambiato da quando \u00e8 stato letto: lo scambio "
                                              "non \u00e8 stato registrato. Le pagine mostrano ora l'archivio com'\u00e8."));
        loadAlbum();
        return;
    }
    m_swapEdited = true;
    keepFriendLists();
    loadAlbum();
    showSwaps();
    m_cmdAnnullaOperazione->setVisible(undo_last::available(m_sheet.archivePath()));
    setStatus(QStringLiteral("Scambio registrato: %1 date, %2 ricevute.")
                  .arg(figurine(int(r.deleted.size())), figurine(r.appended)));
}
