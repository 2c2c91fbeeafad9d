/*
 * Loads the choice lists of a session from two databases into keyed collections and fills three
 * combo boxes from them. Inicializar has to run first; the other methods work from what it left in
 * memory and do not go back to the databases. A concept's position gives its model, the model
 * gives the years, and model and year together give the periods, so each fill method takes the
 * earlier choices as arguments. A fill works with the combo's signals blocked and ends in one
 * reported selection, from which the window can go on to the next combo.
 */
#include "libs/additional/core/clsGestorPeriodos.h"

#include "common/BFG_FOR.h"
#include "common/ControlesFormulario.h"
#include "libs/database/storage/SentenciaSQL.h"
#include "libs/database/storage/clsInterfazAlmacDAO36.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// A period entry keeps the period's number and its text ("VALOR", not the
// column of that name).
vb::CollectionPtr periodo(const QString& orden, const QString& texto) {
    // Both values are kept as text; the number is converted when CargarListaPeriodos stores it as
    // the combo entry's data.
    auto p = vb::Collection::create();
    p->Add(orden, QStringLiteral("ORDEN"));
    p->Add(texto, QStringLiteral("VALOR"));
    return p;
}

// Finds the combo by its index in the window. A control that is absent or of another class gives a
// null cast, turned here into error 13 (type mismatch), so that the caller's trap ends the
// operation before a null pointer is used.
QComboBox* combo(QWidget* ventana, int indice) {
    auto* c = qobject_cast<QComboBox*>(ControlesFormulario::Control(ventana, QStringLiteral("cbo"), indice));
    if (!c) throw vb::Error::standard(13);
    return c;
}

// Fills a combo as the toolkit of the windows' design did: adding entries
// selects nothing, and the selection then made is reported once, as a user's
// would be.
void seleccionar(QComboBox* cbo, int indice) {
    {
        // The reset to -1 is hidden from the window. It is needed because Qt reports only a change
        // of index: without it, choosing the entry that is already current would report nothing
        // and the window's cascade would not run.
        const QSignalBlocker bloqueo(cbo);
        cbo->setCurrentIndex(-1);
    }
    cbo->setCurrentIndex(indice);
}

// Columns count from 1 in the order of the SELECT: for "SELECT TXTCAS,ORDEN" column 1 is the text
// and column 2 the number.
QString texto(const vb::CollectionPtr& fila, qsizetype columna) { return fila->Item(columna).toString(); }

// Runs a query and gives back its rows, each itself a collection to be read with texto. No rows
// means an empty collection, so callers can loop over the result without a check.
vb::CollectionPtr filas(clsInterfazAlmacDAO36& bd, const SentenciaSQL& sql) {
    auto datos = vb::Collection::create();
    bd.booRecuperarDatosSQL(sql, datos);
    return datos;
}

// The queries of the period list by period type; other types list nothing.
QString consultaPeriodos(const QString& tipo, const QString& columna) {
    // The column name is joined into the text because a query parameter can stand for a value but
    // not for a column; CargarPeriodos passes one of two fixed names. The text comes first and
    // ORDEN second, the positions CargarPeriodos reads.
    const QString base = QStringLiteral("SELECT ") + columna + QStringLiteral(",ORDEN FROM LISTA_PERIODOS WHERE ");
    // The three conditions do not overlap: a VALOR of '0' is listed for A only, '1' for T only,
    // and a non-numeric one such as 'X' for M only, since '0' is numeric yet not above 0.
    if (tipo == QLatin1String("A")) return base + QStringLiteral("VALOR = '0'");
    if (tipo == QLatin1String("T")) return base + QStringLiteral("VAL(VALOR) > 0 ORDER BY ORDEN");
    if (tipo == QLatin1String("M")) return base + QStringLiteral("NOT ISNUMERIC(VALOR) ORDER BY ORDEN");
    // The empty string tells CargarPeriodos to skip the type.
    return QString();
}

}  // namespace

// The collections exist from the start, so a list asked for before Inicializar finds them empty
// instead of null. The date comes through a function that Hoy can replace, which lets the choice
// of year be fixed.
clsGestorPeriodos::clsGestorPeriodos()
    : colEjercicios(vb::Collection::create()),
      colPeriodos(vb::Collection::create()),
      colConceptos(vb::Collection::create()),
      m_hoy([] { return QDate::currentDate(); }) {}

void clsGestorPeriodos::Inicializar(clsInterfazAlmacDAO36& p_objInterfazBaseDatos,
                                    clsInterfazAlmacDAO36& p_objBDDefiniciones, const QString& p_strIdioma) {
    // Nothing is cleared before loading: on a second call the keys already present would be
    // refused and the earlier entries would stay.
    CargarModelos(p_objInterfazBaseDatos, p_objBDDefiniciones, p_strIdioma);
    CargarConceptos(p_objInterfazBaseDatos);
    CargarOrgano(p_objInterfazBaseDatos);
}

void clsGestorPeriodos::CargarModelos(clsInterfazAlmacDAO36& programa, clsInterfazAlmacDAO36& definiciones,
                                      const QString& idioma) {
    // The table can repeat a model for its years and period types, hence DISTINCT here and in the
    // two queries below it.
    const auto modelos = filas(programa, SentenciaSQL(QStringLiteral(
                                             "SELECT DISTINCT MODELO FROM DA_MOD_EJ_PER ORDER BY MODELO")));
    for (const QVariant& m : *modelos) {
        const QString modelo = texto(m.value<vb::CollectionPtr>(), 1);
        auto ejercicios = vb::Collection::create();
        // The ascending order matters later: CargarListaEjercicios takes the last entry as the
        // latest year.
        const auto anos = filas(programa, SentenciaSQL(QStringLiteral("SELECT DISTINCT EJERCICIO FROM DA_MOD_EJ_PER "
                                                                      "WHERE MODELO = ? ORDER BY EJERCICIO"),
                                                       {modelo}));
        for (const QVariant& a : *anos) {
            const QString ejercicio = texto(a.value<vb::CollectionPtr>(), 1);
            ejercicios->Add(ejercicio);
            auto periodos = vb::Collection::create();
            CargarPeriodos(programa, definiciones, modelo, ejercicio, periodos, idioma);
            // The key is model and year run together, for example "110" and "2008" give "1102008";
            // CargarListaPeriodos must build it the same way. The trap is around this one Add, so
            // a refused entry does not stop the loading of the remaining years.
            ui::trapErrorsVoid(QStringLiteral("Inicializar"), [&] { colPeriodos->Add(periodos, modelo + ejercicio); });
        }
        ui::trapErrorsVoid(QStringLiteral("Inicializar"), [&] { colEjercicios->Add(ejercicios, modelo); });
    }
}

void clsGestorPeriodos::CargarPeriodos(clsInterfazAlmacDAO36& programa, clsInterfazAlmacDAO36& definiciones,
                                       const QString& modelo, const QString& ejercicio,
                                       const vb::CollectionPtr& periodos, const QString& idioma) {
    // The year is passed as a number although the lists keep it as text. The types come in no set
    // order, so periods are sorted within a type but not between types.
    const auto tipos = filas(programa, SentenciaSQL(QStringLiteral("SELECT DISTINCT TIPO_PERIODO FROM DA_MOD_EJ_PER "
                                                                   "WHERE MODELO = ? AND EJERCICIO = ?"),
                                                    {modelo, BFG_FOR::lngBAS_VAL(ejercicio)}));
    // Only "E" selects the Basque texts; any other language code, the empty one included, falls
    // back to Spanish.
    const QString columna = idioma == QLatin1String("E") ? QStringLiteral("TXTEUS") : QStringLiteral("TXTCAS");
    for (const QVariant& t : *tipos) {
        const QString consulta = consultaPeriodos(texto(t.value<vb::CollectionPtr>(), 1), columna);
        if (consulta.isEmpty()) continue;
        const auto periodosTipo = filas(definiciones, SentenciaSQL(consulta));
        for (const QVariant& f : *periodosTipo) {
            const auto fila = f.value<vb::CollectionPtr>();
            // A text already listed for this model and year is left out.
            ui::trapErrorsVoid(QStringLiteral("Inicializar"),
                               [&] { periodos->Add(periodo(texto(fila, 2), texto(fila, 1)), texto(fila, 1)); });
        }
    }
}

void clsGestorPeriodos::CargarConceptos(clsInterfazAlmacDAO36& programa) {
    // INDEX is a reserved word of the database's SQL and needs the brackets. The sorting decides
    // the concepts' order in memory and so their positions in the combo.
    const auto conceptos = filas(programa, SentenciaSQL(QStringLiteral(
                                               "SELECT [INDEX], CONC_CAS, CONC_EUS, MODELO FROM DA_CONCEPTOS "
                                               "ORDER BY [INDEX]")));
    for (const QVariant& c : *conceptos) {
        const auto fila = c.value<vb::CollectionPtr>();
        const qint32 indice = BFG_FOR::lngBAS_VAL(texto(fila, 1));
        auto concepto = vb::Collection::create();
        concepto->Add(texto(fila, 2), QStringLiteral("CAS"));
        concepto->Add(texto(fila, 3), QStringLiteral("EUS"));
        concepto->Add(texto(fila, 4), QStringLiteral("MOD"));
        concepto->Add(indice, QStringLiteral("INDEX"));
        // The key is built from the table's INDEX and not from the position in the collection.
        // strObtenerModeloporIndice goes from a position to this key, so the two agree only while
        // INDEX runs 1, 2, 3 without gaps.
        ui::trapErrorsVoid(QStringLiteral("Inicializar"),
                           [&] { colConceptos->Add(concepto, QStringLiteral("K_") + QString::number(indice)); });
    }
}

void clsGestorPeriodos::CargarOrgano(clsInterfazAlmacDAO36& programa) {
    const auto organos =
        filas(programa, SentenciaSQL(QStringLiteral("SELECT ORG_CAS, ORG_EUS FROM DA_ORGANO ORDER BY [INDEX]")));
    // Only one body is meant: with none or several the name stays empty.
    if (organos->Count() != 1) return;
    strOrganoCas = texto(organos->collection(1), 1);
    strOrganoEus = texto(organos->collection(1), 2);
}

// Translates a concept: the given text may be in either language, and the answer is in the one
// asked for. The comparison is exact, accents and capitals included, and the first concept that
// matches wins.
QString clsGestorPeriodos::strDescripcionConcepto(const QString& p_strConceptoOrigen, const QString& p_strIdioma) {
    return ui::trapErrors(QStringLiteral("Descripción concepto"), QString(), [&] {
        for (const QVariant& c : *colConceptos) {
            const auto concepto = c.value<vb::CollectionPtr>();
            const QString cas = concepto->Item("CAS").toString();
            const QString eus = concepto->Item("EUS").toString();
            if (cas == p_strConceptoOrigen || eus == p_strConceptoOrigen)
                return p_strIdioma == QLatin1String("E") ? eus : cas;
        }
        return QString();
    });
}

QString clsGestorPeriodos::strDescripcionOrgano(const QString& p_strIdioma) {
    return p_strIdioma == QLatin1String("E") ? strOrganoEus : strOrganoCas;
}

QString clsGestorPeriodos::strObtenerModeloporIndice(qint32 p_lngIndex) {
    return ui::trapErrors(QStringLiteral("strObtenerModeloporIndice"), QString(), [&] {
        // Combo positions start at 0 and the keys at 1, so position 0 reads "K_1" and position 4
        // reads "K_5". A position without a concept makes the lookup fail, and the trap then
        // returns "".
        return colConceptos->collection(QStringLiteral("K_") + QString::number(p_lngIndex + 1))->Item("MOD").toString();
    });
}

void clsGestorPeriodos::CargarListaEjercicios(QWidget* p_Form, const QString& p_strEjercicioDado,
                                              const QString& p_strModeloDado) {
    // Copies: the window's own variables may change while the list reports its selection.
    const QString p_strEjercicio = p_strEjercicioDado, p_strModelo = p_strModeloDado;
    ui::trapErrorsVoid(QStringLiteral("Cargar lista ejercicios"), [&] {
        QComboBox* cbo = combo(p_Form, 1);
        // Clearing and filling go unreported. With no model given, or one that has no years, the
        // method ends here with an empty combo and the window is not told.
        QSignalBlocker bloqueo(cbo);
        cbo->clear();
        if (p_strModelo.isEmpty()) return;
        const QString actual = QString::number(m_hoy().year());
        const auto ejercicios = colEjercicios->collection(p_strModelo);
        // Positions of the stored year and of the current year in the combo; -1 means not found.
        int dado = -1, hoy = -1;
        for (const QVariant& e : *ejercicios) {
            const QString ano = e.toString();
            if (ano == p_strEjercicio) dado = cbo->count();
            if (ano == actual) hoy = cbo->count();
            cbo->addItem(ano);
        }
        // Qt selects the first entry added to an empty combo, which is undone here. The blocker
        // must be released before seleccionar: the one inside it restores the state it found, so
        // with this one still active the final selection would go unreported.
        cbo->setCurrentIndex(-1);
        bloqueo.unblock();
        // A single year is taken whatever was asked. Otherwise the stored year comes first, then
        // today's, then the last: with 2004, 2005 and 2006 listed, a stored 2005 gives position 1,
        // while no stored year and a current year of 2010 give position 2.
        if (cbo->count() == 1) seleccionar(cbo, 0);
        else if (cbo->count() > 1) seleccionar(cbo, dado >= 0 ? dado : hoy >= 0 ? hoy : cbo->count() - 1);
    });
}

void clsGestorPeriodos::CargarListaPeriodos(QWidget* p_Form, const QString& p_strPeriodoDado,
                                            const QString& p_strModeloDado, const QString& p_strEjercicioDado) {
    // Copied for the same reason as in CargarListaEjercicios.
    const QString p_strPeriodo = p_strPeriodoDado, p_strModelo = p_strModeloDado, p_strEjercicio = p_strEjercicioDado;
    ui::trapErrorsVoid(QStringLiteral("Cargar lista períodos"), [&] {
        QComboBox* cbo = combo(p_Form, 2);
        QSignalBlocker bloqueo(cbo);
        cbo->clear();
        if (p_strModelo.isEmpty() || p_strEjercicio.isEmpty()) return;
        const auto periodos = colPeriodos->collection(p_strModelo + p_strEjercicio);
        int elegido = -1;
        for (const QVariant& p : *periodos) {
            const auto entrada = p.value<vb::CollectionPtr>();
            const QString orden = entrada->Item("ORDEN").toString();
            // The stored period is compared as text, so it has to be written just as ORDEN is in
            // the database. The number kept as entry data serves MostrarValoresCombo, which needs
            // to find a period without depending on the language of its text.
            if (orden == p_strPeriodo) elegido = cbo->count();
            cbo->addItem(entrada->Item("VALOR").toString(), BFG_FOR::lngBAS_VAL(orden));
        }
        cbo->setCurrentIndex(-1);
        bloqueo.unblock();
        // Unlike the years, periods fall back to the first entry when the stored one is not
        // listed.
        if (cbo->count() == 1) seleccionar(cbo, 0);
        else if (cbo->count() > 1) seleccionar(cbo, elegido >= 0 ? elegido : 0);
    });
}

void clsGestorPeriodos::CargarListaConceptos(QWidget* p_Form, const QString& p_strModeloDado,
                                             const QString& p_strIdioma) {
    const QString p_strModelo = p_strModeloDado;
    ui::trapErrorsVoid(QStringLiteral("Cargar lista conceptos"), [&] {
        // Without concepts the combo is left untouched and nothing is reported.
        if (colConceptos->Count() == 0) return;
        QComboBox* cbo = combo(p_Form, 0);
        QSignalBlocker bloqueo(cbo);
        // This combo is not cleared: the concepts are appended to what it holds, and primero marks
        // the first one appended. Their positions match those strObtenerModeloporIndice expects
        // only when the combo was empty before.
        const int antes = cbo->currentIndex();
        int elegido = -1;
        const int primero = cbo->count();
        for (const QVariant& c : *colConceptos) {
            const auto concepto = c.value<vb::CollectionPtr>();
            // The last concept of the model is the one selected.
            if (concepto->Item("MOD").toString() == p_strModelo) elegido = cbo->count();
            cbo->addItem(concepto->Item(p_strIdioma == QLatin1String("E") ? "EUS" : "CAS").toString());
        }
        cbo->setCurrentIndex(antes);
        bloqueo.unblock();
        // With an empty combo and concepts of models 100, 200 and 200, model "200" selects
        // position 2; a model that no concept has selects position 0.
        seleccionar(cbo, elegido >= 0 ? elegido : primero);
    });
}

// Looks up stored values in combos already filled. The order is concept, year, period, because a
// reported selection can make the window refill the combos that depend on it; a year or period
// chosen earlier would be lost in that refill.
void clsGestorPeriodos::MostrarValoresCombo(QWidget* p_Form, const QString& p_strModelo, const QString& p_strEjercicio,
                                            const QString& p_strPeriodo, bool p_booSinEjercicioyPeriodo) {
    ui::trapErrorsVoid(QStringLiteral("Mostrar valores combo"), [&] {
        QComboBox* conceptos = combo(p_Form, 0);
        for (int p = 0; p < conceptos->count(); ++p) {
            if (strObtenerModeloporIndice(p) != p_strModelo) continue;
            if (p > 0) conceptos->setCurrentIndex(p);
            break;
        }
        if (p_booSinEjercicioyPeriodo) return;
        QComboBox* anos = combo(p_Form, 1);
        for (int p = 1; p < anos->count(); ++p) {
            if (anos->itemText(p) != p_strEjercicio) continue;
            // Set directly and not through seleccionar, so a year that is already current is not
            // reported again.
            anos->setCurrentIndex(p);
            break;
        }
        QComboBox* periodos = combo(p_Form, 2);
        // Compared as a number with the entry data that CargarListaPeriodos stored, so "01" and
        // "1" mean the same period here.
        const qint32 orden = BFG_FOR::lngBAS_VAL(p_strPeriodo);
        for (int p = 0; p < periodos->count(); ++p) {
            if (periodos->itemData(p).toInt() != orden) continue;
            if (p > 0) periodos->setCurrentIndex(p);
            break;
        }
    });
}

QString clsGestorPeriodos::strObtenerModelo(QString& p_strTexto) {
    return ui::trapErrors(QStringLiteral("Obtener modelo"), QString(), [&] {
        p_strTexto = p_strTexto.trimmed();
        QString digitos;
        // Only the ASCII digits count, which is why QChar::isDigit, true for other scripts' digits
        // too, is not used. Separate groups are joined: " 1-10 B " leaves "1-10 B" in the argument
        // and returns "110".
        for (const QChar c : p_strTexto)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
        return digitos;
    });
}
