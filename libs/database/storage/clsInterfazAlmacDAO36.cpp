/*
 * Holds one open database, m_Dtb, and passes it to m_SGBD to run statements and to BFG_BAS to load
 * rows. booConectar closes the database held before and opens another; CerrarBD can be called at
 * any time, and the destructor calls it too. Apart from that, it remembers for each instance the
 * values last read through each connection: GuardarLectura stores them, objLectura finds them and
 * OlvidarLecturas drops them. These readings do not depend on which database is open.
 */
#include "libs/database/storage/clsInterfazAlmacDAO36.h"

#include "common/BFG_BAS.h"
#include "common/MensajesPrograma.h"
#include "platform/dao/database.h"
#include "platform/dao/jeterror.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/error.h"

#include <algorithm>

namespace {

QString strMensajeEnUso(const QString& ruta) {
    return MensajesPrograma::texto(MensajesPrograma::Id::BDEnUsoApertura, {ruta});
}

QString tituloBaseDatos() { return MensajesPrograma::texto(MensajesPrograma::Id::TituloBaseDatos); }

}  // namespace

clsInterfazAlmacDAO36::clsInterfazAlmacDAO36() : m_Variables(std::make_unique<clsGestorVariables>()) {}

clsInterfazAlmacDAO36::~clsInterfazAlmacDAO36() { CerrarBD(); }

bool clsInterfazAlmacDAO36::booEjecutarSQL(const SentenciaSQL& p_SQL, bool p_booMensajeError,
                                           bool p_booMensajeSiDuplicado, qint32* p_lngCodError) {
    return m_SGBD.booEjecutarSQL(p_SQL, p_booMensajeError, p_booMensajeSiDuplicado, m_Dtb, p_lngCodError);
}

bool clsInterfazAlmacDAO36::booEjecutarSQL(const QString& p_strSQL, bool p_booMensajeError,
                                           bool p_booMensajeSiDuplicado, qint32* p_lngCodError) {
    return booEjecutarSQL(SentenciaSQL(p_strSQL), p_booMensajeError, p_booMensajeSiDuplicado, p_lngCodError);
}

bool clsInterfazAlmacDAO36::booClaveDuplicada() const { return m_SGBD.booClaveDuplicada(); }

qint64 clsInterfazAlmacDAO36::lngRegistrosAfectados() const { return m_SGBD.lngRegistrosAfectados(); }

void clsInterfazAlmacDAO36::GuardarLectura(const vb::CollectionPtr& p_Instancia, const QString& p_strConexion,
                                           QVariantList p_Valores) {
    if (!p_Instancia) return;
    // The readings of instances gone are dropped now and then, never one by one.
    if (m_lecturas.size() >= m_lecturasPoda) {
        std::erase_if(m_lecturas, [](const auto& par) { return par.second.instancia.expired(); });
        // The next sweep waits until the map has doubled, with 64 as the least: 50 entries left
        // put it at 100, 10 left put it at 64. This keeps the cost of sweeping low per stored
        // reading.
        m_lecturasPoda = std::max<size_t>(64, 2 * m_lecturas.size());
    }
    Lecturas& lecturas = m_lecturas[p_Instancia.get()];
    // An instance gone whose place a new one took has nothing of its own yet.
    if (lecturas.instancia.expired() || lecturas.instancia.lock() != p_Instancia) lecturas = {p_Instancia, {}};
    // One reading per connection, its name compared without regard to case: a new reading replaces
    // the old one.
    for (auto& [conexion, guardados] : lecturas.filas)
        if (conexion.compare(p_strConexion, Qt::CaseInsensitive) == 0) {
            guardados = std::move(p_Valores);
            return;
        }
    lecturas.filas.emplace_back(p_strConexion, std::move(p_Valores));
}

const QVariantList* clsInterfazAlmacDAO36::objLectura(const vb::CollectionPtr& p_Instancia,
                                                     const QString& p_strConexion) const {
    if (!p_Instancia) return nullptr;
    const auto hallada = m_lecturas.find(p_Instancia.get());
    // The key is only an address, which a new instance may have taken over; the weak reference
    // must still lead to this very instance, or the values would be another's.
    if (hallada == m_lecturas.end() || hallada->second.instancia.lock() != p_Instancia) return nullptr;
    // The pointer leads into the store itself, so use it before the next GuardarLectura or
    // OlvidarLecturas, which may change or drop the values.
    for (const auto& [conexion, valores] : hallada->second.filas)
        if (conexion.compare(p_strConexion, Qt::CaseInsensitive) == 0) return &valores;
    return nullptr;
}

void clsInterfazAlmacDAO36::OlvidarLecturas(const vb::CollectionPtr& p_Instancia) {
    // Forgets the instance's readings for all its connections at once.
    if (p_Instancia) m_lecturas.erase(p_Instancia.get());
}

bool clsInterfazAlmacDAO36::booConectar(const QString& p_strBD, bool p_booExclusivo, bool p_booSoloLectura,
                                        qint32 p_lngEjercicio) {
    try {
        // Closed before the new one is tried: if opening fails, the former database is not left in
        // use.
        CerrarBD();
        if (p_lngEjercicio != 0) {
            // A registered name keeps its first value, so a fresh manager is needed: going from
            // 2015 to 2016 in the old one would leave EJERCICIO at 2015. A year of 0 leaves the
            // variables as they were.
            m_Variables = std::make_unique<clsGestorVariables>();
            m_Variables->booAgregarVariable(QStringLiteral("EJERCICIO"), QString::number(p_lngEjercicio));
        }
        return m_SGBD.booAbrirBaseDatos(m_Dtb, p_strBD, p_booExclusivo, p_booSoloLectura, p_booExclusivo);
    } catch (...) {
        return false;
    }
}

// The result has to be read together with p_booCancel: true without cancel means the exclusive
// open worked, true with cancel that the database is in use and the user gave up, false with
// cancel that it failed for another reason.
bool clsInterfazAlmacDAO36::booModoExclusivo(const QString& p_strBD, bool& p_booCancel) {
    p_booCancel = false;
    for (;;) {
        // The probe has its own pointer, so m_Dtb is not touched. Each Retry opens anew, with no
        // limit on the attempts.
        DatabasePtr prueba;
        if (m_SGBD.booAbrirBaseDatos(prueba, p_strBD, true, true, true)) {
            // Let go at once: the probe holds nothing afterwards.
            ui::trapErrorsVoid(tituloBaseDatos(), [&] { prueba->Close(); });
            return true;
        }
        const bool enUso = m_SGBD.lngErrorApertura() == dao::jet::DatabaseInUse;
        const QString texto = enUso ? strMensajeEnUso(p_strBD) : m_SGBD.strMotivoApertura(p_strBD);
        if (ui::msgBox(texto, ui::Icon::Exclamation, ui::Buttons::RetryCancel, tituloBaseDatos()) != ui::Answer::Retry) {
            p_booCancel = true;
            return enUso;
        }
    }
}

void clsInterfazAlmacDAO36::CerrarBD() {
    try {
        if (m_Dtb) m_Dtb->Close();
    } catch (...) {
        // Nothing open, or already closed: nothing to do.
    }
    // Outside the try, so the pointer is let go even when Close raises; a second call then finds
    // nothing to close.
    m_Dtb.reset();
}

bool clsInterfazAlmacDAO36::booValidarDisenoBaseDatos(const vb::CollectionPtr& p_Diseno) {
    return m_SGBD.booValidarDisenoBaseDatos(m_Dtb, p_Diseno);
}

bool clsInterfazAlmacDAO36::booCargarColeccion(const vb::CollectionPtr& p_Col, const QString& p_strSQL,
                                               qint32 p_lngMaximo) {
    return BFG_BAS::booConsultaBaseDatos(m_Dtb, p_Col, p_strSQL, p_lngMaximo, QString(), false, false);
}

bool clsInterfazAlmacDAO36::booCargarColeccion(const vb::CollectionPtr& p_Col, const SentenciaSQL& p_SQL,
                                               qint32 p_lngMaximo) {
    // The values travel beside the text instead of being written into it, unlike the overload that
    // takes plain text.
    return BFG_BAS::booConsultaBaseDatos(m_Dtb, p_Col, p_SQL.strTexto(), p_SQL.valores(), p_lngMaximo, QString(),
                                         false, false);
}
