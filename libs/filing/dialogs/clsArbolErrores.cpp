/*
 * Gathers error lines into groups that form a tree, and opens the window that shows them. The
 * groups lie in one flat collection by key; a parent holds only the keys of its children, so it
 * must be added before them. Errors are then added by group key, under one limit for all groups
 * together. Before showing, empty groups can be pruned in repeated passes while a progress window
 * advances.
 */
#include "libs/filing/dialogs/clsArbolErrores.h"

#include "common/clsGesMSG.h"
#include "libs/filing/dialogs/F_ARBOL_ERRORES.h"
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/filing/dialogs/clsImpresoraActual.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

// The hourglass for the length of one scope.
struct RelojDeArena {
    RelojDeArena() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Override cursors stack, so each one set needs its restore; the destructor gives it even when
    // an exception leaves the scope.
    ~RelojDeArena() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

clsArbolErrores::clsArbolErrores(std::shared_ptr<clsImpresoraActual> impresora)
    : m_impresora(impresora ? std::move(impresora) : std::make_shared<clsImpresoraActual>()) {
    Inicializar();
}

clsArbolErrores::~clsArbolErrores() = default;

QString clsArbolErrores::strTituloLibreria() {
    return QStringLiteral("Korvanko Foru Aldundia");
}

// Makes a new collection instead of emptying the old one, so whoever still holds the old one keeps
// its groups. The limit is not reset here.
void clsArbolErrores::Inicializar() {
    m_grupos = vb::Collection::create();
    m_numErrores = 0;
    m_demasiados = false;
}

void clsArbolErrores::AgregarGrupo(const QString& p_strTexto, const QString& p_strClave,
                                   const QString& p_strClavePadre, bool p_booDesplegado,
                                   const QString& p_strTipoGrupo) {
    auto grupo = std::make_shared<clsGrupoErrores>();
    grupo->strClave(p_strClave.trimmed().toUpper());
    grupo->strClavePadre(p_strClavePadre.trimmed().toUpper());
    grupo->booDesplegado(p_booDesplegado);
    grupo->strDescripcion(p_strTexto);
    grupo->strTipoGrupo(p_strTipoGrupo);
    const QString clave = grupo->strClave();
    if (m_grupos->Exists(clave)) {
        ui::msgBox(QStringLiteral("Ya existe un grupo de errores con la clave '") + clave + QLatin1Char('\''),
                   ui::Icon::None, ui::Buttons::OK, strTituloLibreria());
        return;
    }
    // The group is stored before its parent is looked up, so one with an unknown parent stays in
    // the collection and can take errors, though no parent lists it.
    m_grupos->Add(QVariant::fromValue(grupo), clave);
    const QString padre = grupo->strClavePadre();
    if (padre.isEmpty()) return;
    // A group is never its own parent: it would count its lines without end and
    // could never be pruned.
    const auto encontrado = padre == clave ? std::nullopt : m_grupos->find(padre);
    if (!encontrado) {
        ui::msgBox(QStringLiteral("No se encuentra el grupo padre '") + padre + QStringLiteral("'."),
                   ui::Icon::Information, ui::Buttons::OK, strTituloLibreria());
        return;
    }
    GrupoDe(*encontrado)->colHijos()->Add(clave, clave);
}

bool clsArbolErrores::booAgregarError(const QString& p_strClaveGrupo, const QString& p_strDescripcion,
                                      const QString& p_strCampo, const QString& p_strValor) {
    // A full store still answers true: with a limit of 3, the fourth error is dropped, the count
    // stays at 3 and only m_demasiados records it. False is kept for an unknown group.
    if (m_numErrores >= m_maximo) {
        m_demasiados = true;
        return true;
    }
    const auto grupo = m_grupos->find(p_strClaveGrupo);
    if (!grupo) {
        ui::msgBox(QStringLiteral("No existe el grupo de errores '") + p_strClaveGrupo + QLatin1Char('\''),
                   ui::Icon::None, ui::Buttons::OK, strTituloLibreria());
        return false;
    }
    GrupoDe(*grupo)->AgregarError(p_strDescripcion, p_strCampo, p_strValor);
    ++m_numErrores;
    return true;
}

void clsArbolErrores::AgregarColeccionErrores(const QString& p_strClaveGrupo, const vb::CollectionPtr& p_colErrores) {
    ui::trapErrorsVoid(QStringLiteral("AgregarColeccionErrores"), [&] {
        for (qsizetype i = 1; i <= p_colErrores->Count(); ++i) {
            // Positions count from 1 and hold description, field and value; shorter records are
            // padded with empty strings so that Item(3) exists.
            const vb::CollectionPtr registro = p_colErrores->collection(i);
            while (registro->Count() < 3) registro->Add(QString());
            // An unknown group would fail for every record, so the first refusal ends the loop and
            // the user sees one message.
            if (!booAgregarError(p_strClaveGrupo, registro->Item(1).toString(), registro->Item(2).toString(),
                                 registro->Item(3).toString())) {
                return;
            }
        }
    });
}

void clsArbolErrores::MostrarVentana(clsGesMSG& p_objGesMensajes, bool p_booEliminarNodosVacios) {
    if (m_grupos->Count() == 0) return;
    if (p_booEliminarNodosVacios) {
        // The inner block ends the wait cursor before the modal window opens.
        RelojDeArena reloj;
        EliminarNodosVacios(p_objGesMensajes);
    }
    F_ARBOL_ERRORES ventana;
    ventana.objGestorMensajes(&p_objGesMensajes);
    ventana.colErrores(m_grupos);
    ventana.strModelo(m_modelo);
    ventana.objImpresora(m_impresora);
    ventana.Mostrar();
}

void clsArbolErrores::EliminarNodosVacios(clsGesMSG& p_objGesMensajes) {
    F_AVANCE avance;
    const bool preparado = ui::trapErrors(QStringLiteral("Eliminar Nodos Vacios"), false, [&] {
        avance.strCancelar(p_objGesMensajes.strMensaje(QStringLiteral("M_CANCELAR")));
        avance.strTitulo(p_objGesMensajes.strMensaje(QStringLiteral("M_GENERANDO_INFORME")));
        // The number of steps cannot be known beforehand, since each pass depends on what the one
        // before removed.
        avance.lngIncremento(1);
        avance.lngMaximo(100000);
        avance.lngMinimo(1);
        avance.booAutoReverse(true);
        avance.Mostrar();
        return true;
    });
    if (!preparado) return;
    const QString espere = p_objGesMensajes.strMensaje(QStringLiteral("M_ESPERE"));
    bool fallo = false;
    // Removing a child can leave its parent empty, hence the repetition. For A over B over C, all
    // without errors, the passes remove C, then B, then A, and a fourth finds nothing. A failure
    // stops the loop, because a group that could not be removed would turn up empty again in each
    // pass.
    while (booPasada(avance, espere, fallo) && !fallo) {
    }
    avance.Descargar(false);
}

// One pass: notes the empty groups, unlinks them from their parents and removes
// them. True when it removed any.
bool clsArbolErrores::booPasada(F_AVANCE& avance, const QString& mensaje, bool& fallo) {
    // Noted first and removed later, so that the collection does not change while it is being
    // walked.
    std::vector<Vacio> vacios;
    for (const QVariant& item : *m_grupos) {
        ui::trapErrorsVoid(QStringLiteral("Eliminar Nodos Vacios"), [&] {
            const GrupoErroresPtr grupo = GrupoDe(item);
            if (grupo->colHijos()->Count() == 0 && grupo->colErrores()->Count() == 0) {
                vacios.push_back({grupo->strClave(), grupo->strClavePadre()});
            }
        });
        avance.Avanzar(mensaje);
    }
    if (vacios.empty()) return false;
    for (const Vacio& vacio : vacios) {
        // AgregarGrupo never links a group that names itself as parent, so there is no child key
        // to take out.
        if (!vacio.clavePadre.isEmpty() && vacio.clavePadre != vacio.clave) {
            try {
                GrupoDe(m_grupos->Item(vacio.clavePadre))->EliminarHijo(vacio.clave);
            } catch (...) {
                ui::reportCurrentException(QStringLiteral("Eliminar Nodos Vacios"));
                fallo = true;
            }
        }
        avance.Avanzar(mensaje);
    }
    for (const Vacio& vacio : vacios) {
        try {
            m_grupos->Remove(vacio.clave);
        } catch (...) {
            ui::reportCurrentException(QStringLiteral("Eliminar Nodos Vacios"));
            fallo = true;
        }
        avance.Avanzar(mensaje);
    }
    return true;
}
