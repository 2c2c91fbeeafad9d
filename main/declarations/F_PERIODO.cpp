/*
 * Asks for the year and period of a declaration, either for a new one or to move an existing one.
 * Mostrar loads the boxes, waits for the window to close, and leaves the choice in lngEjercicio
 * and strPeriodo. For a new declaration nothing is written here; for an existing one the record is
 * updated before the window closes. The previous key kept by Cargar is what that update searches
 * for.
 */
#include "main/declarations/F_PERIODO.h"

#include "common/MensajesPrograma.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "libs/screens/clsGestorPantallas.h"
#include "main/shell/Emblema.h"
#include "main/shell/GQ130_MAIN.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Both ends are included and serve the list of years as well as the default year. They are equal
// now, so a single year is offered.
constexpr qint32 kPrimerEjercicio = 2015;
constexpr qint32 kUltimoEjercicio = 2015;

// A null row or a missing key gives an empty text, so callers need no check of their own.
QString campo(const vb::CollectionPtr& fila, const char* clave) {
    return fila ? fila->find(QString::fromLatin1(clave)).value_or(QString()).toString() : QString();
}
}  // namespace

F_PERIODO::F_PERIODO(GQ130_MAIN& principal, clsGestorPantallas* pantallas, QWidget* parent)
    : QDialog(parent), m_principal(principal), m_pantallas(pantallas) {
    setObjectName(QStringLiteral("F_PERIODO"));
    setWindowTitle(QStringLiteral("PERIODO DE LA DECLARACIÓN_"));
    ui::trapErrorsVoid(QString(), [&] {
        // If the lists are not there, m_colPeriodos stays null and Cargar leaves the period box
        // empty.
        if (m_principal.colListas) m_colPeriodos = m_principal.colListas->collection(QStringLiteral("PERIODOS"));
    });
    auto* marco = new QGroupBox;
    Emblema::nombrar(marco, QStringLiteral("Fra"), 0);
    auto* rejilla = new QGridLayout(marco);
    const char* etiquetas[] = {"Ejercicio_", "Periodo_"};
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(QString::fromUtf8(etiquetas[i]));
        Emblema::nombrar(l, QStringLiteral("Lbl"), i);
        rejilla->addWidget(l, i, 0);
    }
    m_ejercicio = new QComboBox;
    m_ejercicio->setObjectName(QStringLiteral("CboEjercicio"));
    m_periodo = new QComboBox;
    m_periodo->setObjectName(QStringLiteral("CboPeriodo"));
    m_periodo->setMinimumWidth(200);
    rejilla->addWidget(m_ejercicio, 0, 1);
    rejilla->addWidget(m_periodo, 1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    const char* textos[] = {"&Aceptar_", "&Cancelar_"};
    for (int i = 0; i < 2; ++i) {
        m_cmd[i] = new QPushButton(QString::fromUtf8(textos[i]));
        Emblema::nombrar(m_cmd[i], QStringLiteral("Cmd"), i);
        m_cmd[i]->setAutoDefault(false);
        connect(m_cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        botones->addWidget(m_cmd[i]);
    }
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(marco);
    todo->addLayout(botones);
}

void F_PERIODO::Mostrar() {
    Cargar();
    ui::execDialog(*this);
}

void F_PERIODO::Cargar() {
    const QString titulo = QStringLiteral("Form Load");
    ui::trapErrorsVoid(titulo, [&] {
        if (m_pantallas) m_pantallas->Definicion(strNombre)->booInicializarPantalla(this, strIdioma, false);
    });
    ui::trapErrorsVoid(titulo, [&] {
        m_ejercicio->clear();
        for (qint32 anio = kPrimerEjercicio; anio <= kUltimoEjercicio; ++anio) m_ejercicio->addItem(QString::number(anio));
        m_periodo->clear();
        // The collection counts from 1 and the box from 0, so period i sits at index i - 1. The
        // box must keep the collection's order, because Cmd_Click goes back from index to period.
        for (int i = 1; m_colPeriodos && i <= m_colPeriodos->Count(); ++i)
            m_periodo->addItem(campo(m_colPeriodos->collection(i), strIdioma == QLatin1String("C") ? "DES_CAS" : "DES_EUS"));
    });
    // The old key is kept before the public fields are emptied, since the update needs it.
    // Emptying them makes a cancelled window return year 0 and no period.
    m_strPeriodoAnterior = strPeriodo;
    m_lngEjercicioAnterior = lngEjercicio;
    m_lngContadorAnterior = lngContador;
    strPeriodo.clear();
    lngEjercicio = 0;
    ui::trapErrorsVoid(titulo, [&] {
        if (booAlta) {
            // Today's year is brought into the offered range, as findText would otherwise give -1
            // and leave nothing selected: with 2015 as both limits, 2017 becomes 2015.
            const qint32 anio = std::clamp(dtHoy.year(), kPrimerEjercicio, kUltimoEjercicio);
            m_ejercicio->setCurrentIndex(m_ejercicio->findText(QString::number(anio)));
            // Integer division turns the month into a quarter index: January to March give 0,
            // April gives 3 / 3 = 1 and December 11 / 3 = 3. This relies on the period list
            // starting with the four quarters in order.
            m_periodo->setCurrentIndex((dtHoy.month() - 1) / 3);
        } else {
            m_ejercicio->setCurrentIndex(m_ejercicio->findText(QString::number(m_lngEjercicioAnterior)));
            // Val reads the leading digits, so a code beginning with 2 selects index 1. A code
            // without them gives 0 - 1 = -1, which selects nothing.
            m_periodo->setCurrentIndex(int(vb::Val(m_strPeriodoAnterior)) - 1);
        }
    });
}

void F_PERIODO::Cmd_Click(int indice) {
    booAceptar = false;
    lngEjercicio = 0;
    strPeriodo.clear();
    if (indice != 0) {
        reject();
        return;
    }
    ui::trapErrorsVoid(QStringLiteral("Cmd Click"), [&] {
        booAceptar = true;
        const qint32 anio = m_ejercicio->currentText().toInt();
        // Adds 1 to return from the box's index to the collection's count. The code is trimmed for
        // the search below but stored as the list has it.
        const QString periodo = campo(m_colPeriodos->collection(m_periodo->currentIndex() + 1), "CODIGO");
        // The question is asked only when that NIF already has a declaration for the year and
        // period. Any answer but Yes leaves the window open.
        if (m_principal.booExisteDeclaracion(strNif, anio, periodo.trimmed()) &&
            ui::msgBox(m_principal.strObtenerMensaje(QStringLiteral("CLS"), 9, strIdioma), ui::Icon::Question,
                       ui::Buttons::YesNo, windowTitle()) != ui::Answer::Yes)
            return;
        // The result fields are filled only after this succeeds, so they never name a period that
        // the record did not receive.
        if (!booAlta && !booUpdatePeriodoEjercicio(periodo, m_strPeriodoAnterior, anio, m_lngEjercicioAnterior, strNif,
                                                   m_lngContadorAnterior))
            return;
        lngEjercicio = anio;
        strPeriodo = periodo;
        accept();
    });
}

// One UPDATE on the four key columns, every value bound. It finds the
// declaration only while it still holds the year and period this window
// showed: none found, another workstation changed them or deleted it, and
// the user is told so.
bool F_PERIODO::booUpdatePeriodoEjercicio(const QString& periodo, const QString& periodoAnterior, qint32 ejercicio,
                                          qint32 ejercicioAnterior, const QString& nif, qint32 contador) {
    // Lives outside the trapped block so that the message can be shown after it, and tells "no
    // record matched" apart from a statement that failed.
    bool cambiada = false;
    const bool hecho = ui::trapErrors(QStringLiteral("Update Periodo Ejercicio"), false, [&] {
        // The values follow the question marks, not the parameters of this method: the new period
        // and year first, then the NIF, the old period, the old year and the counter.
        const SentenciaSQL sql(QStringLiteral("UPDATE [DECLARACION 130] SET PERIODO = ?, EJERCICIO = ? "
                                              "WHERE NIF = ? AND PERIODO = ? AND EJERCICIO = ? AND CONTADOR = ?"),
                               {periodo, ejercicio, nif, periodoAnterior, ejercicioAnterior, contador});
        clsInterfazAlmacDAO36& bd = *m_principal.objBDEscritura;
        // A failed statement returns with cambiada still false, so the user is not told that
        // another workstation changed the declaration.
        if (!bd.booEjecutarSQL(sql, true, true)) return false;
        cambiada = bd.lngRegistrosAfectados() == 0;
        return !cambiada;
    });
    // The message names the old year and period, because those are the ones that were searched for
    // and not found.
    if (cambiada)
        ui::msgBox(MensajesPrograma::texto(strIdioma, MensajesPrograma::Id::DeclaracionCambiadaEnOtroPuesto,
                                           {nif.trimmed(), QString::number(ejercicioAnterior), periodoAnterior.trimmed()}),
                   ui::Icon::Exclamation, ui::Buttons::OK, windowTitle());
    return hecho;
}
