// The import run of step 3: every record kept by the reading pass is handed
// to the host with its ancestors' field maps and a look at the next record.
// The run is one unit of work for the host: it is kept whole or undone whole.
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/import/AvanceEspaciado.h"
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/clsGesImportacion.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <utility>
#include <vector>

namespace {

constexpr int kMaxMensajes = 500;

QString descripcion(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const vb::Error& error) {
        return error.description();
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QString();
    }
}

}  // namespace

void F_IMPORTAR::AvisarAntesDeImportar() {
    try {
        if (m_gestor->objAppImportacion) m_gestor->objAppImportacion->AntesDeImportar(*this);
    } catch (...) {
    }
}

bool F_IMPORTAR::ObtenerDatosImportacion(vb::Collection& datos, const clsDatoImp& dato) {
    return ui::trapErrors(QStringLiteral("Obtener Datos Importación"), false, [&] {
        datos.Add(dato.colMac, dato.strEntidad);
        QString clave = dato.strClavePadre;
        while (!clave.isEmpty()) {
            DatoImpPtr padre;
            if (!booObtenerDato(padre, clave)) throw vb::Error::standard(vb::err::InvalidProcedureCall);
            datos.Add(padre->colMac, padre->strEntidad);
            clave = padre->strClavePadre;
        }
        return true;
    });
}

namespace {

// The items of a record's data as they were made: each collection and its key.
using Hechos = std::vector<std::pair<const void*, QString>>;

const void* coleccionEn(const QVariant& v) {
    return vb::isCollection(v) ? static_cast<const vb::CollectionPtr*>(v.constData())->get() : nullptr;
}

void anotarHechos(const vb::Collection& datos, Hechos& hechos) {
    hechos.clear();
    for (auto it = datos.begin(); it != datos.end(); ++it) hechos.emplace_back(coleccionEn(*it), it.key());
}

// Whether the data still hold what was made, item by item, keys as written.
bool comoSeHicieron(const vb::Collection& datos, const Hechos& hechos) {
    if (datos.Count() != qsizetype(hechos.size())) return false;
    qsizetype i = 0;
    for (auto it = datos.begin(); it != datos.end(); ++it, ++i) {
        const auto& [coleccion, clave] = hechos[size_t(i)];
        if (!coleccion || coleccionEn(*it) != coleccion || !vb::sameUnits(it.key(), clave)) return false;
    }
    return true;
}

}  // namespace

void F_IMPORTAR::RealizarImportacion() {
    std::exception_ptr fallo;
    m_lstErrores->clear();
    bool saltarSiguiente = false;
    AvisarAntesDeImportar();
    lbl(9)->setText(strTextoMensaje(QStringLiteral("M_IMPORTANDO")));
    const qsizetype n = qsizetype(m_datos.size());
    F_AVANCE avance;
    avance.booVisibleCancelar(booVisibleCancelar());
    avance.lngMaximo(qint32(n));
    avance.lngMinimo(1);
    avance.lngIncremento(1);
    avance.booAutoReverse(true);
    avance.strCancelar(strTextoMensaje(QStringLiteral("M_CANCELAR")));
    avance.strTitulo(strTextoMensaje(QStringLiteral("M_IMPORTANDO")));
    avance.Mostrar();

    AppImportacion* host = m_gestor->objAppImportacion.get();
    try {
        if (!host) throw vb::Error::standard(vb::err::ObjectRequired);
        host->IniciarImportacion();
    } catch (...) {
        fallo = std::current_exception();
    }
    bool iniciada = !fallo;
    AvanceEspaciado pasos(avance);
    qsizetype mostrado = 0;  // the record the window's text names
    const auto texto = [&] { return QStringLiteral("%1/%2").arg(mostrado).arg(n); };
    // The record with its ancestors, its look at the next and its messages,
    // made again for each record. The look at the next record is that
    // record's data: the record takes it as it was made when the host left
    // it so, instead of making it again.
    vb::Collection registro, errores, siguiente;
    Hechos hechosSiguiente;
    bool siguienteHecho = false;
    for (qsizetype i = 1; i <= n && !fallo; ++i) {
        mostrado = i;
        pasos.Incrementar(avance.lngIncremento(), texto);
        const DatoImpPtr dato = m_datos[size_t(i - 1)];
        errores.Clear();
        if (siguienteHecho && comoSeHicieron(siguiente, hechosSiguiente)) {
            std::swap(registro, siguiente);
        } else {
            registro.Clear();
            ObtenerDatosImportacion(registro, *dato);
        }
        siguiente.Clear();
        siguienteHecho = false;
        QString entidadSiguiente;
        if (i < n) {
            const clsDatoImp& otro = *m_datos[size_t(i)];
            siguienteHecho = ObtenerDatosImportacion(siguiente, otro);
            if (siguienteHecho) anotarHechos(siguiente, hechosSiguiente);
            entidadSiguiente = otro.strEntidad;
        }
        bool sustituir = m_booExistenDatos && m_opt[1]->isChecked();
        if (saltarSiguiente) {
            saltarSiguiente = false;
            continue;
        }
        try {
            host->booImportar(registro, dato->strEntidad, siguiente, entidadSiguiente, saltarSiguiente, sustituir,
                              true, errores);
        } catch (...) {
            fallo = std::current_exception();
            break;
        }
        while (errores.Count() > 0) {
            if (m_lstErrores->count() < kMaxMensajes) {
                m_lstErrores->addItem(errores.Item(1).toString());
                m_lstErrores->setCurrentRow(m_lstErrores->count() - 1);
            }
            errores.Remove(1);
        }
    }
    if (iniciada) {
        try {
            host->TerminarImportacion(!fallo);
        } catch (...) {
            if (!fallo) fallo = std::current_exception();
        }
    }
    pasos.Flush();
    avance.Descargar(true);
    if (fallo) {
        // One box: what failed, and that nothing of the file was kept.
        const QString deshecha =
            m_strIdioma == QLatin1String("E")
                ? QStringLiteral("Inportazioa ez da amaitu eta desegin egin da: ez da fitxategiko daturik gorde.")
                : QStringLiteral("La importación no ha terminado y se ha deshecho: no se ha guardado ningún dato "
                                 "del fichero.");
        const QString texto = descripcion(fallo);
        ui::msgBox(texto.isEmpty() ? deshecha : texto + QLatin1Char('\n') + deshecha, ui::Icon::Information,
                   ui::Buttons::OK, QStringLiteral("Realizar Importación"));
        lbl(9)->setText(deshecha);
    } else {
        lbl(9)->setText(strTextoMensaje(QStringLiteral("M_FINAL_IMPORTACION")));
    }
    cmd(0)->setEnabled(false);
    cmd(1)->setEnabled(false);
}
