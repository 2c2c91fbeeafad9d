// The reading pass of step 1: counters, log, grids and refused files.
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/tests/fixtura.h"
#include "libs/screens/FlexGrid.h"
#include "platform/testmain/testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <atomic>
#include <cstddef>
// The allocator's hooks of the sanitizer runtime (gcc ships no header for them).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void*);
}
#endif

namespace {

using fixtura::Hijo;
using fixtura::Padre;
using testsupport::readFile;

QString Texto(const F_IMPORTAR& w, const char* nombre, int indice = -1) {
    return qobject_cast<QLabel*>(w.control(QString::fromLatin1(nombre), indice))->text();
}
// Processed, correct, erroneous and rejected of a row.
QStringList Fila(const F_IMPORTAR& w, int i) {
    return {Texto(w, "lblProcesados", i), Texto(w, "lblCorrectos", i), Texto(w, "lblErroneos", i),
            Texto(w, "lblRechazados", i)};
}
bool Activo(const F_IMPORTAR& w, int boton) {
    return qobject_cast<QPushButton*>(w.control(QStringLiteral("cmd"), boton))->isEnabled();
}

class LecturaTest : public ::testing::Test {
protected:
    void SetUp() override { Preparar(fixtura::EntidadesPadreHijo()); }
    void Preparar(const std::vector<fixtura::Entidad>& entidades) {
        base = dir.path(QStringLiteral("DEF.MDB"));
        QFile::remove(base);
        fixtura::CrearDefiniciones(base, entidades);
        g = std::make_unique<clsGesImportacion>();
        g->StrFicheroINI = dir.path(QStringLiteral("Gestor Importaciones.INI"));
        ASSERT_TRUE(g->booAgregarFormato(QStringLiteral("A"), base, QStringLiteral("FTO_A"), QStringLiteral("A"), false));
        ASSERT_TRUE(g->booInicializar(base));
        host = std::make_shared<fixtura::HostPrueba>(dir.path(QStringLiteral("HOST.MDB")));
        g->objAppImportacion = host;
    }
    std::unique_ptr<F_IMPORTAR> Leer(const QByteArray& contenido) {
        auto w = std::make_unique<F_IMPORTAR>();
        w->objGesImportacion(g.get());
        w->Form_Load();
        qobject_cast<QLineEdit*>(w->control(QStringLiteral("txt"), 0))
            ->setText(dir.file(QStringLiteral("datos.txt"), contenido));
        w->cmd_Click(1);
        EXPECT_EQ(w->lngPaso(), 1);
        return w;
    }
    static QByteArray Lineas(const QStringList& l) { return l.join(QStringLiteral("\r\n")).toLatin1() + "\r\n"; }
    QByteArray Log(const F_IMPORTAR& w) const { return readFile(w.strFicheroLog()); }

    testsupport::TempFolder dir;
    QString base;
    std::unique_ptr<clsGesImportacion> g;
    std::shared_ptr<fixtura::HostPrueba> host;
};

TEST_F(LecturaTest, AnEmptyFileLeavesEveryButtonButExitDisabled) {
    auto w = Leer("");
    EXPECT_EQ(Fila(*w, 0), QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(Texto(*w, "lblRechazados", 99), "0");
    for (int b : {0, 1, 3, 4}) EXPECT_FALSE(Activo(*w, b)) << b;
    EXPECT_TRUE(Activo(*w, 2));
    EXPECT_EQ(host->tablaCargada, "FTO_A");
}

TEST_F(LecturaTest, RecordsWhoseParentIsMissingOrRefusedAreRejectedAndLogged) {
    host->rechazar = {"A"};
    auto w = Leer(Lineas({Hijo("A", 1, "antes"), Padre("A", "Rechazado", 1), Hijo("A", 2, "de a"),
                          Padre("B", "Bueno", 2), Hijo("B", 1, "de b")}));
    EXPECT_EQ(Fila(*w, 0), QStringList({"2", "1", "0", "1"}));
    EXPECT_EQ(Fila(*w, 1), QStringList({"3", "1", "0", "2"}));
    EXPECT_EQ(Texto(*w, "lblRechazados", 99), "3");
    EXPECT_EQ(w->colDatosImportacion()->Keys(), QStringList({"K_4", "K_5"}));
    ASSERT_EQ(host->validaciones.size(), 3u);
    EXPECT_EQ(host->validaciones[2].clavePadre, "K_4");
    EXPECT_EQ(host->validaciones[2].claves, QStringList({"HIJO", "PADRE"}));
    const QByteArray esperado =
        "      1  " + Hijo("A", 1, "ANTES").toLatin1() +
        "\r\n \r\n          * No se encuentran los datos a los que pertenece el registro.\r\n \r\n"
        "      2  " + Padre("A", "RECHAZADO", 1).toLatin1() + "\r\n \r\n          * Rechazado: PADRE\r\n \r\n"
        "      3  " + Hijo("A", 2, "DE A").toLatin1() +
        "\r\n \r\n          * No se encuentran los datos a los que pertenece el registro.\r\n \r\n";
    EXPECT_EQ(Log(*w), esperado);
    EXPECT_TRUE(Activo(*w, 3));
    EXPECT_TRUE(Activo(*w, 1));
}

TEST_F(LecturaTest, RecordsNoEntityTakesGetTheFormatMessages) {
    host->especiales = [](QString& r, QString& f) {
        if (!r.startsWith(QLatin1String("ESP"))) return false;
        f = QStringLiteral("OTR");
        return true;
    };
    auto w = Leer(Lineas({QStringLiteral("ZZZ desconocido"), QStringLiteral("OTR0123456789"),
                          QStringLiteral("ESP0123456789")}));
    EXPECT_EQ(Texto(*w, "lblRechazados", 99), "3");
    const QByteArray log = Log(*w);
    EXPECT_TRUE(log.contains("      1  ZZZ DESCONOCIDO\r\n \r\n          * Registro de tipo desconocido.\r\n"));
    EXPECT_TRUE(log.contains("      2  OTR0123456789\r\n \r\n          * Registro de un tipo que no se importa.\r\n"));
    EXPECT_TRUE(log.contains("          * Registro especial que no se importa.\r\n"));
    EXPECT_FALSE(Activo(*w, 1));
}

TEST_F(LecturaTest, AfterTheHostRefusesEverythingEachRecordIsLoggedWithoutEntityCounts) {
    host->rechazarTodoTrasValidaciones = 1;
    auto w = Leer(Lineas({Padre("A", "Uno", 1), Padre("B", "Dos", 2), Hijo("A", 1, "x")}));
    EXPECT_EQ(Fila(*w, 0), QStringList({"1", "1", "0", "0"}));
    EXPECT_EQ(Fila(*w, 1), QStringList({"0", "0", "0", "0"}));
    EXPECT_EQ(Texto(*w, "lblRechazados", 99), "2");
    EXPECT_TRUE(Log(*w).contains(QString::fromUtf8("No se tratan más registros debido un error graves en el "
                                                   "fichero.\r\n          * Registro de tipo desconocido.\r\n")
                                     .toLatin1()));
}

TEST_F(LecturaTest, OnlyFiveHundredRecordsAreLoggedButAllAreCounted) {
    QStringList lineas;
    for (int i = 0; i < 501; ++i) lineas << QStringLiteral("ZZZ%1").arg(i);
    auto w = Leer(Lineas(lineas));
    EXPECT_EQ(Texto(*w, "lblRechazados", 99), "501");
    const QByteArray log = Log(*w);
    EXPECT_TRUE(log.contains("    500  ZZZ499\r\n"));
    EXPECT_FALSE(log.contains("ZZZ500"));
    EXPECT_EQ(log.count("          * "), 500);
}

TEST_F(LecturaTest, TheFirstEntityOfARecordTypeTakesItsRecords) {
    Preparar({{"PADRE", "PADRE", "PAD", "Padres", "Gurasoak", "-", 1},
              {"OTRO", "OTRO", "PAD", "Otros", "Besteak", "-", 2}});
    auto w = Leer(Lineas({Padre("A", "Uno", 1), Padre("B", "Dos", 2)}));
    EXPECT_EQ(Fila(*w, 0), QStringList({"2", "2", "0", "0"}));
    EXPECT_EQ(Fila(*w, 1), QStringList({"0", "0", "0", "0"}));
}

TEST_F(LecturaTest, TheProgressWindowsCancelStopsBeforeTheNextRecord) {
    host->alValidar = [&] {
        if (host->validaciones.size() != 2) return;
        for (QWidget* v : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<F_AVANCE*>(v); a && a->isVisible()) a->booCancelarPulsado(true);
    };
    auto w = Leer(Lineas({Padre("A", "Uno", 1), Padre("B", "Dos", 2), Padre("C", "Tres", 3)}));
    EXPECT_EQ(Fila(*w, 0), QStringList({"2", "2", "0", "0"}));
    EXPECT_TRUE(Activo(*w, 1));
    EXPECT_TRUE(w->control(QStringLiteral("lblProgreso"))->isHidden());
}

// A question the host asks in the middle of the pass is shown over the counts
// made so far, the record being validated included.
TEST_F(LecturaTest, AQuestionOfTheHostMidwayShowsTheCountersAsCountedSoFar) {
    host->rechazar = {"B"};
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::Yes, "¿Seguir?");
    F_IMPORTAR* ventana = nullptr;
    std::vector<QStringList> vistas;
    host->alValidar = [&] {
        if (host->validaciones.size() != 4) return;
        for (QWidget* v : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<F_IMPORTAR*>(v)) ventana = f;
        ASSERT_NE(ventana, nullptr);
        EXPECT_EQ(ventana->MensajeSiNo(QStringLiteral("¿Seguir?")), qint32(ui::Answer::Yes));
        vistas = {Fila(*ventana, 0), Fila(*ventana, 1), {Texto(*ventana, "lblRechazados", 99)}};
    };
    // Validated: 1, 2, 4 (refused), 6; record 5's parent was refused, record 3 is of no entity:
    // 3, 4 and 5 are the others' rejected.
    auto w = Leer(Lineas({Padre("A", "Uno", 1), Hijo("A", 1, "x"), QStringLiteral("ZZZ"), Padre("B", "Dos", 2),
                          Hijo("B", 1, "y"), Padre("C", "Tres", 3)}));
    ASSERT_EQ(h.messages().size(), 1u);
    ASSERT_EQ(vistas.size(), 3u);
    EXPECT_EQ(vistas[0], QStringList({"3", "1", "0", "1"}));
    EXPECT_EQ(vistas[1], QStringList({"2", "1", "0", "1"}));
    EXPECT_EQ(vistas[2], QStringList({"3"}));
    EXPECT_EQ(Fila(*w, 0), QStringList({"3", "2", "0", "1"}));
}

TEST_F(LecturaTest, ALastLineWithoutLineEndEndsAtOneHundredPercent) {
    auto w = Leer((Padre("A", "Uno", 1) + QStringLiteral("\n") + Padre("B", "Dos", 2)).toLatin1());
    EXPECT_EQ(Fila(*w, 0), QStringList({"2", "2", "0", "0"}));
    EXPECT_TRUE(Texto(*w, "lblProgreso", -1).startsWith(QLatin1String("100")));
}

TEST_F(LecturaTest, ACorrectedRecordIsShownCorrectedAndEnablesTheErrorList) {
    QString linea = Padre("A", "Uno", 1);
    linea.replace(28, 6, QStringLiteral("12A456"));
    auto w = Leer(Lineas({linea}));
    EXPECT_EQ(Fila(*w, 0), QStringList({"1", "1", "0", "0"}));
    ASSERT_EQ(host->validaciones.size(), 1u);
    EXPECT_GT(host->validaciones[0].modificaciones, 0);
    auto* grid = qobject_cast<FlexGrid*>(w->control(QStringLiteral("GrdEntidad"), 0));
    EXPECT_NE(grid->TextMatrix(1, 3), "12A456");
    EXPECT_TRUE(Activo(*w, 4));
}

TEST_F(LecturaTest, LinesCutShortOrTooLongAreRejectedAndTheRestIsKept) {
    auto w = Leer(Lineas({Padre("A", "Uno", 1).left(20), Padre("B", "Dos", 2),
                          Padre("C", "Tres", 3) + QString(40, QLatin1Char('X'))}));
    EXPECT_EQ(w->colDatosImportacion()->Count(), 1);
    EXPECT_EQ(Texto(*w, "lblRechazados", 99), "2");
    const QByteArray log = Log(*w);
    EXPECT_TRUE(log.contains("      1  PADA    UNO"));
    EXPECT_TRUE(log.contains("Registro de 20 caracteres; los registros PAD tienen 34."));
    EXPECT_TRUE(log.contains(QString::fromUtf8("Línea 3 de 74 caracteres").toLatin1()));
}

// A record's last field runs to the end of its line: a text longer than that
// field would lose its end without a word, so the record is refused and the
// field named; blanks past the record are only padding.
TEST_F(LecturaTest, ARecordLongerThanItsFormatIsRefusedNamingItsLastField) {
    auto w = Leer(Lineas({Padre("A", "Uno", 1), Hijo("A", 1, "TEXTO LARGO") + QStringLiteral("DE MAS"),
                          Hijo("A", 2, "CORTO") + QStringLiteral("    ")}));
    EXPECT_EQ(Fila(*w, 1), QStringList({"1", "1", "0", "0"}));
    EXPECT_EQ(Texto(*w, "lblRechazados", 99), "1");
    EXPECT_TRUE(Log(*w).contains(QString::fromUtf8("Registro de 28 caracteres; los registros HIJ tienen 22: el campo "
                                                  "TEXTO es más largo de lo que admite.")
                                     .toLatin1()))
        << Log(*w).toStdString();
}

TEST_F(LecturaTest, GridColumnsFollowTheFieldsThatMayBeShown) {
    std::vector<fixtura::Campo> campos = {
        {"PAD", 1, "TIPO", "TXT", 3, "PAD", "S", "0", "", ""},
        {"PAD", 2, "CORTO", "NUM", 2, "0", "", "1", "Corto", ""},
        {"PAD", 3, "LARGO", "NUMN", 60, "0", "", "2", "Largo", ""},
        {"PAD", 4, "OCULTO", "TXT", 2, "", "", "3", "Oculto", "FILLER"},
        {"PAD", 5, "OTRO", "TXT", 2, "", "", "4", "Otro", "IMPORTACION_OCULTO"},
        {"PAD", 6, "VISTO", "TXT", 2, "", "", "5", "Visto", "VISIBLE"},
        {"PAD", 7, "MEZCLA", "TXT", 2, "", "", "6", "Mezcla", "FILLER X"},
        // A short title over values as wide as the widest letter: the cell's margins decide.
        {"PAD", 8, "EQUIS", "TXT", 4, "", "", "7", "E", ""},
    };
    Preparar({{"PADRE", "PADRE", "PAD", "Padres", "Gurasoak", "-", 1}});
    {
        auto db = dao::DBEngine().OpenDatabase(base);
        fixtura::CrearTablaFormato(*db, QStringLiteral("FTO_G"), campos);
    }
    g = std::make_unique<clsGesImportacion>();
    g->StrFicheroINI = dir.path(QStringLiteral("Gestor Importaciones.INI"));
    ASSERT_TRUE(g->booAgregarFormato(QStringLiteral("G"), base, QStringLiteral("FTO_G"), QStringLiteral("G"), false));
    ASSERT_TRUE(g->booInicializar(base));
    g->objAppImportacion = host;
    QStringList lineas;
    for (int i = 0; i < 600; ++i) lineas << QStringLiteral("PAD12") + QString(60, QLatin1Char('0')) + "aabbccddXXXX";
    auto w = Leer(Lineas(lineas));
    EXPECT_EQ(Texto(*w, "lblProcesados", 0), "600");
    auto* grid = qobject_cast<FlexGrid*>(w->control(QStringLiteral("GrdEntidad"), 0));
    EXPECT_EQ(grid->Rows(), 501);
    // The fields that may be shown have columns of at least 500 twips and room
    // for as many characters as the field; a short field's column holds its
    // title and its value whole. The rest are hidden.
    const int x = QFontMetrics(w->font()).horizontalAdvance(QLatin1Char('X')) * 15;
    const int longitud[] = {0, 2, 60, 0, 0, 2, 2, 4};
    for (int j = 0; j < 100; ++j) {
        if (j >= 8 || longitud[j] == 0) {
            EXPECT_EQ(grid->ColWidth(j), 0) << j;
            continue;
        }
        EXPECT_GE(grid->ColWidth(j), std::max(500, longitud[j] * x)) << j;
        // The width the grid's own cells ask for to show their values whole.
        EXPECT_LE(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(j), grid->columnWidth(j)) << j;
        const int margenCabecera =
            2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
        EXPECT_LE(grid->horizontalHeader()->fontMetrics().horizontalAdvance(grid->TextMatrix(0, j)) + margenCabecera,
                  grid->columnWidth(j))
            << j;
    }
    EXPECT_EQ(grid->ColAlignment(1), 7);
    EXPECT_EQ(grid->ColAlignment(2), 1);
    EXPECT_EQ(grid->TextMatrix(0, 1), "Corto");
    EXPECT_EQ(grid->TextMatrix(1, 1).trimmed(), "12");
    EXPECT_EQ(grid->TextMatrix(1, 5).trimmed(), "CC");

    // A row of one record replaces the empty starting row.
    auto w2 = Leer(Lineas({lineas.first()}));
    EXPECT_EQ(qobject_cast<FlexGrid*>(w2->control(QStringLiteral("GrdEntidad"), 0))->Rows(), 2);
}

// The grid's rows as rows added one at a time leave them: the starting empty
// row gives its place to the first record's row, and no row is added once the
// grid holds more than five hundred, whatever the records' codes.
TEST_F(LecturaTest, GridRowsAreThoseOfRowsAddedOneAtATime) {
    struct Caso {
        const char* nombre;
        QStringList codigos;  // "" for a record whose code is blank
    };
    QStringList muchos = {"", "", ""};
    for (int i = 0; i < 520; ++i) muchos << (i % 7 == 0 ? QString() : QString::number(i));
    const std::vector<Caso> casos = {
        {"one record", {"A"}},
        {"blank codes between others", {"", "A", "", "B"}},
        {"only blank codes", {"", "", ""}},
        {"more than the grid holds", muchos},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QStringList lineas;
        for (int i = 0; i < c.codigos.size(); ++i) lineas << Padre(c.codigos[i], QStringLiteral("N%1").arg(i), i);
        auto w = Leer(Lineas(lineas));
        // One at a time: the starting empty row, then each record's row (its
        // first cell, the record type, and its code); row 1 goes when its first cell is blank.
        std::vector<std::pair<QString, QString>> esperadas = {{QString(), QString()}};
        for (const QString& codigo : c.codigos) {
            if (1 + int(esperadas.size()) > 500) continue;
            esperadas.push_back({QStringLiteral("PAD"), codigo});
            if (esperadas.front().first.trimmed().isEmpty() && 1 + esperadas.size() > 2) esperadas.erase(esperadas.begin());
        }
        auto* grid = qobject_cast<FlexGrid*>(w->control(QStringLiteral("GrdEntidad"), 0));
        std::vector<std::pair<QString, QString>> vistas;
        for (int r = 1; r < grid->Rows(); ++r)
            vistas.push_back({grid->TextMatrix(r, 0).trimmed(), grid->TextMatrix(r, 1).trimmed()});
        EXPECT_EQ(vistas, esperadas);
        EXPECT_EQ(grid->Rows(), 1 + int(esperadas.size()));
    }
}

TEST_F(LecturaTest, OnlyTheExactHidingAttributesHideAField) {
    F_IMPORTAR w;
    const auto campo = [](const QString& visor) {
        vb::Collection c;
        for (int i = 1; i <= 12; ++i) c.Add(QString());
        c.Add(visor);
        return c;
    };
    for (const char* oculto : {"FILLER", "IMPORTACION_OCULTO"})
        EXPECT_FALSE(w.booCampoMostrable(campo(QString::fromLatin1(oculto)))) << oculto;
    for (const char* visible : {"filler", " FILLER", "FILLER,X", "Importacion_Oculto", ""})
        EXPECT_TRUE(w.booCampoMostrable(campo(QString::fromLatin1(visible)))) << visible;
    EXPECT_FALSE(w.booCampoMostrable(vb::Collection()));
}

// Files plainly in another encoding are refused before anything is counted.
// A file in another encoding is refused before it is read; one whose lines
// cannot be told apart gives no record, and says why.
TEST_F(LecturaTest, FilesInAnotherEncodingOrWithoutLineEndsSayWhyInOneMessage) {
    struct Caso {
        const char* nombre;
        QByteArray bytes;
        const char* motivo;
    } casos[] = {
        {"utf8", Lineas({Padre("A", "Uno", 1)}) + "PADB    Mu\xC3\xB1oz                 000002\r\n",
         "está escrito en UTF-8 y se eligió ANSI"},
        {"utf16", QByteArray("\xFF\xFE") + QByteArray::fromRawData(reinterpret_cast<const char*>(u"PADA"), 8),
         "marca de orden de bytes"},
        {"nul", Lineas({Padre("A", "Uno", 1)}) + QByteArray("PAD\0", 4) + "\r\n", "contiene bytes nulos"},
        // The same, where the file's bytes are looked at eight at a time: a
        // sequence across two of those words, a null opening one.
        {"utf8 across eight bytes", Lineas({Padre("A", "Uno", 1)}) + "PADB    Muu\xC3\xB1oz                000002\r\n",
         "está escrito en UTF-8 y se eligió ANSI"},
        {"nul opening eight bytes", Lineas({Padre("A", "Uno", 1)}) + QByteArray("PADB    Nombre      \0" "000002\r\n", 29),
         "contiene bytes nulos"},
        {"lone carriage returns",
         QStringList({Padre("A", "Uno", 1), Padre("B", "Dos", 2), Padre("C", "Tres", 3)}).join(u'\r').toLatin1() + "\r",
         "No se ha leído ningún registro del fichero '%1': sus líneas terminan en un retorno de carro (CR) solo"},
        {"a megabyte without a line end", QByteArray(1 << 20, 'P'),
         "No se ha leído ningún registro del fichero '%1': la línea 1 tiene 1048576 caracteres sin fin de línea"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::OK,
                        QString::fromUtf8(c.motivo).replace(QStringLiteral("%1"), dir.path(QStringLiteral("datos.txt"))));
        auto w = Leer(c.bytes);
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_TRUE(h.messages()[0].text.contains(dir.path(QStringLiteral("datos.txt"))));
        EXPECT_EQ(Fila(*w, 0), QStringList({"0", "0", "0", "0"}));
        EXPECT_TRUE(host->validaciones.empty());
        EXPECT_FALSE(Activo(*w, 1));
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer freed blocks wait in a quarantine before their memory
// is used again, so the process's peak size grows with everything freed on the
// way. What the reader holds at once is measured instead: the peak of the
// bytes allocated and not yet freed, counted by the allocator's hooks.
std::atomic<long long> g_vivos{0}, g_pico{0};
std::atomic<bool> g_contar{false};
void AlReservar(const volatile void*, size_t bytes) {
    if (!g_contar.load(std::memory_order_relaxed)) return;
    const long long ahora = g_vivos.fetch_add((long long)bytes) + (long long)bytes;
    long long pico = g_pico.load();
    while (ahora > pico && !g_pico.compare_exchange_weak(pico, ahora)) {
    }
}
void AlLiberar(const volatile void* p) {
    if (!g_contar.load(std::memory_order_relaxed) || !p) return;
    g_vivos.fetch_sub((long long)__sanitizer_get_allocated_size(p));
}
// Starts counting from zero and gives 0; afterwards, the peak in kB.
long MemoriaPico() {
    static const bool instalados = __sanitizer_install_malloc_and_free_hooks(AlReservar, AlLiberar) != 0;
    if (!instalados) return -1;
    if (!g_contar.exchange(true)) {
        g_vivos = 0;
        g_pico = 0;
        return 0;
    }
    g_contar = false;
    return long(g_pico.load() / 1024);
}
#else
long MemoriaPico() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
#endif

TEST_F(LecturaTest, AFiftyMegabyteLineIsReadNoFurtherThanTheLongestRecord) {
    const QString ruta = dir.path(QStringLiteral("datos.txt"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((Padre("A", "Uno", 1) + QStringLiteral("\r\n")).toLatin1());
        const QByteArray bloque(1 << 20, 'P');
        for (int i = 0; i < 50; ++i) f.write(bloque);
    }
#if defined(__SANITIZE_ADDRESS__)
    const bool medible = true;
#else
    QFile borrar(QStringLiteral("/proc/self/clear_refs"));
    const bool medible = borrar.open(QIODevice::WriteOnly) && borrar.write("5") == 1;
    borrar.close();
#endif
    const long antes = MemoriaPico();
    auto w = std::make_unique<F_IMPORTAR>();
    w->objGesImportacion(g.get());
    w->Form_Load();
    qobject_cast<QLineEdit*>(w->control(QStringLiteral("txt"), 0))->setText(ruta);
    w->cmd_Click(1);
    if (medible && antes >= 0) {
        EXPECT_LT(MemoriaPico() - antes, 20 * 1024) << "kB";
    }
    EXPECT_EQ(w->colDatosImportacion()->Count(), 1);
    EXPECT_TRUE(readFile(w->strFicheroLog()).contains(QString::fromUtf8("Línea 2 de 52428800 caracteres").toLatin1()));
}

}  // namespace

// A record the host rewrote with a tab in a value shows as the row given as
// text would: the tab parts the value into the next column.
TEST_F(LecturaTest, ATabInAValueSpillsIntoTheNextColumnOfTheGrid) {
    host->especiales = [](QString& r, QString&) {
        if (r.startsWith(QStringLiteral("PADT"))) r.replace(8, 6, QStringLiteral("Na\tme "));
        return false;
    };
    auto w = Leer(Lineas({Padre(QStringLiteral("T"), QStringLiteral("Nombre"), 7)}));
    auto* grid = qobject_cast<FlexGrid*>(w->control(QStringLiteral("GrdEntidad"), 0));
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->TextMatrix(1, 1).trimmed(), "T");
    EXPECT_EQ(grid->TextMatrix(1, 2), "Na");
    EXPECT_EQ(grid->TextMatrix(1, 3).trimmed(), "me");
}
