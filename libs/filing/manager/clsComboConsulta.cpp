/*
 * Fills a filter box with the distinct code and description pairs of the data query and turns the
 * user's pick into a condition. The two fields are shared with the manager's collection, so a
 * choice stored in the code field here is the one seen there. The calls build on one another:
 * booCargar finds the fields, CargarValores reads the rows, CargarComboBox shows them, and
 * lngValorSeleccionado takes the position picked.
 */
#include "libs/filing/manager/clsComboConsulta.h"

#include "common/BFG_BAS.h"
#include "common/clsGesMSG.h"
#include "libs/filing/manager/clsGesPresentacion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QComboBox>

namespace {

QString Texto(const vb::CollectionPtr& fila, const char* columna) {
    return fila->Item(QString::fromLatin1(columna)).toString();
}

}  // namespace

bool clsComboConsulta::booCargar(const vb::CollectionPtr& p_Valores) {
    const QString titulo = QStringLiteral("Cargar Valores de Combo");
    bool correcto = true;
    auto paso = [&](auto&& cuerpo) {
        if (!ui::trapErrors(titulo, false, [&] {
                cuerpo();
                return true;
            })) {
            correcto = false;
        }
    };
    // Read outside the trapped steps, so the manager must be set before the load.
    const bool castellano = objGesPresentacion->strIdioma() == QLatin1String("C");
    paso([&] { strNombre = Texto(p_Valores, "NOMBRE").trimmed().toUpper(); });
    paso([&] { strDescripcion = Texto(p_Valores, castellano ? "DES_CAS" : "DES_EUS"); });
    // Looks the field up by name, so the manager's fields have to be loaded before its boxes. A
    // lookup that raises leaves the pointer null and makes the load fail.
    paso([&] { objCampoCodigo = CampoDe(objGesPresentacion->colCampos()->Item(Texto(p_Valores, "CAMPO_CODIGO"))); });
    paso([&] {
        objCampoDescripcion = CampoDe(objGesPresentacion->colCampos()->Item(Texto(p_Valores, "CAMPO_DESCRIPCION")));
    });
    paso([&] { booOpcionTodos = Texto(p_Valores, "OPCION_TODOS").trimmed().toUpper() == QLatin1String("S"); });
    paso([&] { lngAnchura = vb::CLng(vb::Val(Texto(p_Valores, "ANCHURA"))); });
    return correcto;
}

QString clsComboConsulta::strColumnaCodigo() const {
    return objCampoCodigo->strCampoTabla();
}

QString clsComboConsulta::strColumnaDescripcion() const {
    return objCampoDescripcion->strCampoTabla();
}

void clsComboConsulta::CargarValores() {
    ui::trapErrorsVoid(QStringLiteral("Cargar"), [&] {
        const QString codigo = strColumnaCodigo();
        const QString descripcion = strColumnaDescripcion();
        // One column shown and filtered: selected once, as a row holds a name once.
        const QString columnas = codigo == descripcion ? codigo : codigo + QLatin1Char(',') + descripcion;
        // DISTINCT works on the pair, so a code with two descriptions gives two entries. A query
        // name that is refused raises here, before the Clear below, and the rows already held
        // stay.
        const QString sql = QStringLiteral("SELECT DISTINCT ") + columnas + QStringLiteral(" FROM ") +
                            objGesPresentacion->strConsultaSegura() + QStringLiteral(" ORDER BY ") + codigo;
        colValores->Clear();
        if (objGesPresentacion->dtbW()) BFG_BAS::booConsultaBaseDatos(objGesPresentacion->dtbW(), colValores, sql);
        if (booOpcionTodos) {
            // AddBefore needs an item at position 1 to go before, so an empty collection takes the
            // "all" row through Add. Either way it ends up first.
            if (colValores->Count() > 0) colValores->AddBefore(QVariant::fromValue(vb::Collection::create()), QString(), 1);
            else colValores->Add(vb::Collection::create());
        }
    });
}

void clsComboConsulta::CargarComboBox(QComboBox& p_Cbo) {
    ui::trapErrorsVoid(QStringLiteral("Cargar Combo Box"), [&] {
        p_Cbo.setToolTip(objCampoDescripcion->strDescripcion);
        p_Cbo.clear();
        // Rows count from 1 and box entries from 0, so row i becomes entry i - 1. The other
        // position methods rely on this, and no row may be skipped here.
        for (qsizetype i = 1; i <= colValores->Count(); ++i) {
            const vb::CollectionPtr fila = colValores->collection(i);
            p_Cbo.addItem(fila->Count() == 0
                              ? objGesPresentacion->objGestorMensajes()->strMensaje(QStringLiteral("(TODOS)"))
                              : fila->Item(strColumnaDescripcion()).toString());
        }
        // Set even when none: the box would otherwise show its first entry.
        p_Cbo.setCurrentIndex(lngPosicionElegida());
    });
}

qint32 clsComboConsulta::lngPosicionElegida() const {
    return ui::trapErrors(QStringLiteral("Posicion Elegida"), qint32(-1), [&] {
        const QString elegido = objCampoCodigo->strValorSeleccion.trimmed().toUpper();
        qint32 posicion = -1;
        // The search runs to the end without stopping, so the last match wins. With the rows
        // "all", "A" and "B" and the choice "b", the match is at i = 3 and the result is 2.
        for (qsizetype i = 1; i <= colValores->Count(); ++i) {
            const vb::CollectionPtr fila = colValores->collection(i);
            if (fila->Count() == 0) {
                if (objCampoCodigo->strValorSeleccion.isEmpty()) posicion = qint32(i - 1);
            } else if (!(booOpcionTodos && elegido.isEmpty()) &&
                       fila->Item(strColumnaCodigo()).toString().trimmed().toUpper() == elegido) {
                // With an "all" entry, no choice is that entry, not a row without a code.
                posicion = qint32(i - 1);
            }
        }
        return posicion;
    });
}

void clsComboConsulta::lngValorSeleccionado(qint32 p_lngValor) {
    ui::trapErrorsVoid(QStringLiteral("Property let Valor Seleccionado"), [&] {
        QString eleccion;
        // A negative position leaves the choice empty, as does the "all" row, and the field then
        // adds no condition. Position 2 reads row 3.
        if (p_lngValor >= 0) {
            const vb::CollectionPtr fila = colValores->collection(p_lngValor + 1);
            if (fila->Count() > 0) eleccion = fila->Item(strColumnaCodigo()).toString();
        }
        objCampoCodigo->strValorSeleccion = eleccion;
    });
}

ComboConsultaPtr ComboDe(const QVariant& item) {
    if (!item.canConvert<ComboConsultaPtr>()) throw vb::Error(13, QStringLiteral("Type mismatch"));
    return item.value<ComboConsultaPtr>();
}
