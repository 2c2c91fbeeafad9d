// The reading pass of step 1: each line of the data file is identified,
// checked, matched to its entity and validated by the host; accepted records
// are kept for the import and shown in their entity's grid, and every record
// that ends with a message is counted and written to the import log.
#include "common/BFG_FIC.h"
#include "common/BFG_STR.h"
#include "common/FuncionesBasicas.h"
#include "libs/files/ClsFormato.h"
#include "libs/files/clsInformeErrores.h"
#include "libs/filing/dialogs/F_AVANCE.h"
#include "libs/import/AvanceEspaciado.h"
#include "libs/import/F_IMPORTAR.h"
#include "libs/import/clsGesImportacion.h"
#include "libs/screens/FlexGrid.h"
#include "platform/ui/dialogs.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"
#include "platform/vb/format.h"
#include "platform/vb/strings.h"
#include "platform/win/codepage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int kOtros = 99;
constexpr qint32 kMaxRegistrosLog = 500;
const QString kRechazarTodo =
    QStringLiteral("No se tratan más registros debido un error graves en el fichero.");

QString porIdioma(const QString& idioma, const char* cas, const char* eus) {
    return QString::fromUtf8(idioma == QLatin1String("E") ? eus : cas);
}

// The record checked against its format and mended where the format mends
// it, as the processor's correction followed by its extended check do. A
// record the first check finds sound, with nothing to mend, is not checked a
// second time: the same check of the same text finds the same.
bool booVerificarRegistro(const clsProcesadorFicheros& proc, QString& linea, QString& tipo,
                          vb::Collection& errores, vb::Collection& modificaciones) {
    const auto v = proc.colFormatos()->find(tipo);
    const FormatoPtr f = v ? v->value<FormatoPtr>() : FormatoPtr();
    if (!f) {
        // An unknown format: the processor's own calls say so.
        const QString corregido = proc.strCorregirErroresFormato(linea, tipo, modificaciones);
        if (!corregido.isEmpty()) linea = corregido;
        return proc.booVerificarRegistro_Extendida(linea, errores, tipo);
    }
    const bool sano = ui::trapErrors(QStringLiteral("strCorregirErroresFormato"), false, [&] {
        clsInformeErrores informe;
        informe.Inicializar(f->strNombre(), linea);
        vb::Collection hallados;
        const bool correcto = f->booVerificarRegistro(linea, hallados, &informe, true);
        if (informe.lngCorregidos() < 1) return correcto && hallados.Count() == 0;
        informe.InformeModificaciones(modificaciones);
        if (!informe.strRegistroCorregido().isEmpty()) linea = informe.strRegistroCorregido();
        return false;
    });
    return sano || proc.booVerificarRegistro_Extendida(linea, errores, tipo);
}

// Reads the file line by line, never holding more of a line than `limite`
// bytes: what lies beyond is skipped and only counted. Each line is read into
// the reader's own room, used again for the next one.
class LectorLineas {
public:
    LectorLineas(QFile& f, qint64 limite) : m_f(f), m_limite(limite) { m_sala.resize(m_limite + 3); }
    bool fin() const { return m_f.atEnd(); }
    // Whether a line held a carriage return that ends nothing: a file whose
    // lines end in a lone CR reads as one line.
    bool crSuelto() const { return m_crSuelto; }
    // The line without its end, valid until the next call; `longitud` is its
    // full length in bytes, end excluded.
    QByteArray siguiente(qint64& longitud) {
        // At most limite + 2 bytes (the room's size less the null written
        // after them): the longest record and its end.
        const qint64 leidos = std::max<qint64>(0, m_f.readLine(m_sala.data(), m_limite + 3));
        const QByteArray linea = QByteArray::fromRawData(m_sala.constData(), qsizetype(leidos));
        const qsizetype cr = linea.indexOf('\r');
        if (cr >= 0 && cr + 1 < linea.size() && linea.at(cr + 1) != '\n') m_crSuelto = true;
        QByteArray ultimo = linea;
        qint64 total = linea.size();
        char antes = 0;
        while (!ultimo.endsWith('\n') && !m_f.atEnd()) {
            if (!ultimo.isEmpty()) antes = ultimo.back();
            ultimo = m_f.readLine(1 << 16);
            total += ultimo.size();
        }
        if (ultimo.endsWith('\n')) {
            --total;
            const char previo = ultimo.size() >= 2 ? ultimo.at(ultimo.size() - 2) : antes;
            if (previo == '\r') --total;
        }
        longitud = total;
        qsizetype n = linea.size();
        if (n > 0 && linea.at(n - 1) == '\n') --n;
        if (n > 0 && linea.at(n - 1) == '\r') --n;
        return QByteArray::fromRawData(m_sala.constData(), std::min<qsizetype>(n, qsizetype(m_limite)));
    }

private:
    QFile& m_f;
    qint64 m_limite;
    QByteArray m_sala;
    bool m_crSuelto = false;
};

// "K_" and the record's number, made in one piece: a key for each of
// thousands of records.
QString claveRegistro(qint32 numero) {
    char16_t cifras[16];
    qsizetype i = qsizetype(std::size(cifras));
    quint32 n = numero < 0 ? 0u - quint32(numero) : quint32(numero);
    do {
        cifras[--i] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (numero < 0) cifras[--i] = u'-';
    cifras[--i] = u'_';
    cifras[--i] = u'K';
    return QString(reinterpret_cast<const QChar*>(cifras + i), qsizetype(std::size(cifras)) - i);
}

// A counter of step 1 and its label, which shows it at each showing of the progress.
struct Contador {
    QPointer<QLabel> etiqueta;
    qint64 cuenta = 0;
    qint64 mostrada = 0;
    void operator++() { ++cuenta; }
    void Mostrar() {
        if (cuenta == mostrada || !etiqueta) return;
        etiqueta->setText(QString::number(cuenta));
        mostrada = cuenta;
    }
};

}  // namespace

struct F_IMPORTAR::Lectura {
    // One row of step 1 per entity, in the entities' order: the entity, the
    // position of its parent (-1 when no entity has that name), the row's
    // controls and what its counters show.
    struct Fila {
        EntidadPtr entidad;
        qsizetype padre = -1;
        Contador procesados, correctos, erroneos, rechazados;
        QPointer<FlexGrid> grid;
        FilasGrid filasGrid;
    };
    FtoImportacionPtr fto;
    QString strFichero;
    AppImportacion* host = nullptr;
    F_AVANCE* avance = nullptr;
    AvanceEspaciado* pasos = nullptr;
    std::function<QString()> textoAvance;  // the window's text for the bytes read so far
    std::vector<Fila> filas;
    std::vector<QString> claves;  // the key of each entity's last record, by position
    Contador rechazadosOtros;
    QHash<QString, std::optional<QStringList>> camposGrid;  // each format's field names for its grid rows
    QHash<QString, qsizetype> camposMac;  // how many values the last record of each format gave
    QHash<QString, qint32> longitudes;     // each format's record length, by the name a record was given
    vb::Collection datos;  // the record's and its ancestors' values for the host, made again for each record
    qint32 contador = 0;
    qint32 rechazados = 0;
    qint64 numeroLinea = 0;
    bool hayErrores = false;
    bool fallo = false;
    bool ascii = false;
    qint64 longitud = 0;
    qint64 leidos = 0;
    qint32 maxLinea = 0;
    QString tipoEspecial;
    // The first line longer than any record, and its length: why a file may give no record.
    qint64 lineaLarga = 0;
    qint64 largoLineaLarga = 0;

    // The key of the last record of the entity of that name; an unknown name
    // raises the collections' invalid-argument error.
    const QString& clave(const clsGesImportacion& gestor, const QString& entidad) const {
        const qsizetype i = gestor.colEntidades->IndexOf(entidad);
        if (i < 1 || i > qsizetype(claves.size())) throw vb::Error::standard(vb::err::InvalidProcedureCall);
        return claves[size_t(i - 1)];
    }
};

qint32 F_IMPORTAR::lngLongitudMaxima(const clsFtoImportacion& formato) const {
    qint64 maximo = 0;
    for (const QVariant& v : *formato.objGesFicheros->colFormatos())
        maximo = std::max<qint64>(maximo, v.value<FormatoPtr>()->lnglongitud());
    return qint32(std::max<qint64>(maximo, 1));
}

// Room for the records the pass may keep, made at once: at most one a line,
// and no line shorter than the format's shortest record and its end. Bounded,
// so that a large file does not take much room before anything is read.
void F_IMPORTAR::ReservarDatos(const clsFtoImportacion& formato, qint64 bytes) {
    constexpr qint64 kMaxReserva = 1 << 18;
    qint64 minimo = std::numeric_limits<qint64>::max();
    for (const QVariant& v : *formato.objGesFicheros->colFormatos())
        minimo = std::min<qint64>(minimo, std::max<qint64>(v.value<FormatoPtr>()->lnglongitud(), 0));
    if (minimo == std::numeric_limits<qint64>::max()) return;
    const qint64 lineas = std::min(bytes / (minimo + 1) + 1, kMaxReserva);
    m_datos.reserve(size_t(lineas));
    m_indiceDatos.reservar(lineas);
}

qint32 F_IMPORTAR::lngLongitudFormato(const clsFtoImportacion& formato, const QString& tipo) const {
    const auto v = formato.objGesFicheros->colFormatos()->find(vb::Trim(tipo.toUpper()));
    return v ? qint32(v->value<FormatoPtr>()->lnglongitud()) : 0;
}

QString F_IMPORTAR::strUltimoCampo(const clsFtoImportacion& formato, const QString& tipo) const {
    const auto v = formato.objGesFicheros->colFormatos()->find(vb::Trim(tipo.toUpper()));
    if (!v) return QString();
    const vb::Collection& campos = v->value<FormatoPtr>()->colCampos();
    const ElementoPtr ultimo = campos.Count() > 0 ? elementoFromVariant(campos.Item(campos.Count())) : nullptr;
    return ultimo ? ultimo->strNombreElemento() : QString();
}

// A file plainly in another encoding is refused before anything is counted:
// reading it as single-byte text would turn it into capitals of nonsense.
bool F_IMPORTAR::booComprobarCodificacion(const QString& ruta, QString& motivo) const {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return true;  // the open of the pass reports it
    const QByteArray inicio = f.peek(3);
    if (inicio.startsWith("\xEF\xBB\xBF") || inicio.startsWith("\xFF\xFE") || inicio.startsWith("\xFE\xFF")) {
        motivo = porIdioma(m_strIdioma, "empieza con una marca de orden de bytes (UTF-8 o UTF-16)",
                           "byte-ordenaren marka batekin hasten da (UTF-8 edo UTF-16)");
        return false;
    }
    int pendientes = 0;  // continuation bytes a UTF-8 sequence still needs
    int secuencias = 0;
    while (!f.atEnd()) {
        const QByteArray bloque = f.read(1 << 20);
        const char* const datos = bloque.constData();
        const qsizetype n = bloque.size();
        for (qsizetype i = 0; i < n; ++i) {
            // Eight bytes of plain ASCII without a null, outside a sequence,
            // change nothing: most of a file is passed over so.
            if (pendientes == 0) {
                while (i + 8 <= n) {
                    quint64 w;
                    std::memcpy(&w, datos + i, 8);
                    const quint64 nulos = (w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull;
                    if (((w & 0x8080808080808080ull) | nulos) != 0) break;
                    i += 8;
                }
                if (i >= n) break;
            }
            const auto b = static_cast<unsigned char>(datos[i]);
            if (b == 0) {
                motivo = porIdioma(m_strIdioma, "contiene bytes nulos", "byte nuluak ditu");
                return false;
            }
            if (pendientes > 0) {
                if ((b & 0xC0) == 0x80) {
                    if (--pendientes == 0) ++secuencias;
                    continue;
                }
                pendientes = 0;
            }
            if (b >= 0xC2 && b <= 0xDF) pendientes = 1;
            else if (b >= 0xE0 && b <= 0xEF) pendientes = 2;
            else if (b >= 0xF0 && b <= 0xF4) pendientes = 3;
        }
        if (secuencias > 0) break;
    }
    if (secuencias > 0) {
        motivo = porIdioma(m_strIdioma, "está escrito en UTF-8 y se eligió %1", "UTF-8 kodeketan dago eta %1 aukeratu da")
                     .arg(m_cboJuego->currentText());
        return false;
    }
    return true;
}

void F_IMPORTAR::ProcesarFichero() {
    const auto paso = [](Lectura& l, auto&& cuerpo) {
        if (!ui::trapErrors(QStringLiteral("Procesar Fichero"), false, [&] {
                cuerpo();
                return true;
            }))
            l.fallo = true;
    };
    Lectura l;
    auto* lblProgreso = ctl<QLabel>(QStringLiteral("lblProgreso"));
    const QString ruta = ctl<QLabel>(QStringLiteral("lblFichero"))->text();
    m_booExistenDatos = false;
    m_datos.clear();
    m_indiceDatos.clear();
    m_booDatosImportables = false;
    paso(l, [&] {
        l.fto = objFormatoElegido();
        l.strFichero = l.fto->strFichero;
        l.maxLinea = lngLongitudMaxima(*l.fto);
    });
    paso(l, [&] { m_gestor->objArbolErrores->Inicializar(); });
    paso(l, [&] {
        l.host = m_gestor->objAppImportacion.get();
        if (!l.host) throw vb::Error::standard(vb::err::ObjectRequired);
        l.host->CargarFormato(l.strFichero);
    });
    if (!l.fallo) {
        paso(l, [&] {
            BFG_FIC::booBorrarFichero(m_strFicheroLog);
            const QFileInfo info(ruta);
            if (!info.isFile()) throw vb::Error::standard(vb::err::FileNotFound);
            l.longitud = info.size();
            ReservarDatos(*l.fto, l.longitud);
            InicializarContadores();
        });
    }
    paso(l, [&] {
        vb::Collection nombres;  // one key per entity: a name given twice fails here
        for (qsizetype i = 1; i <= m_gestor->colEntidades->Count(); ++i) {
            const int fila = int(i - 1);
            Lectura::Fila f;
            f.entidad = m_gestor->objEntidad(i);
            nombres.Add(QString(), f.entidad->strNombre);
            f.padre = m_gestor->colEntidades->IndexOf(f.entidad->strPadre) - 1;
            f.procesados.etiqueta = ctl<QLabel>(QStringLiteral("lblProcesados"), fila);
            f.correctos.etiqueta = ctl<QLabel>(QStringLiteral("lblCorrectos"), fila);
            f.erroneos.etiqueta = ctl<QLabel>(QStringLiteral("lblErroneos"), fila);
            f.rechazados.etiqueta = ctl<QLabel>(QStringLiteral("lblRechazados"), fila);
            f.grid = ctl<FlexGrid>(QStringLiteral("GrdEntidad"), fila);
            l.filas.push_back(f);
        }
        l.claves.assign(l.filas.size(), QString());
        l.rechazadosOtros.etiqueta = ctl<QLabel>(QStringLiteral("lblRechazados"), kOtros);
    });
    if (l.fallo) return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QPushButton* b : findChildren<QPushButton*>(QStringLiteral("cmd"))) b->setEnabled(false);
    lblProgreso->show();
    l.ascii = vb::Trim(m_cboJuego->currentText().toUpper()) == QLatin1String("ASCII");
    QFile fichero(ruta);
    QString motivo;
    paso(l, [&] {
        l.host->booRechazarTodo(false);
        if (!booComprobarCodificacion(ruta, motivo)) {
            ui::msgBox(porIdioma(m_strIdioma, "No se puede importar el fichero '%1': %2.",
                                 "Ezin da '%1' fitxategia inportatu: %2.")
                           .arg(ruta, motivo),
                       ui::Icon::Information, ui::Buttons::OK, windowTitle());
            return;
        }
        if (!fichero.open(QIODevice::ReadOnly)) throw vb::Error::standard(vb::err::FileNotFound);
    });
    if (fichero.isOpen()) {
        F_AVANCE avance;
        l.avance = &avance;
        AvanceEspaciado pasos(avance);
        pasos.AntesDeMostrar([this, &l] { MostrarContadores(l); });
        l.pasos = &pasos;
        m_lectura = &l;
        const auto fin = qScopeGuard([this] { m_lectura = nullptr; });
        l.textoAvance = [&l] {
            const QString patron = QStringLiteral("###,###,###,###,##0");
            return vb::Format(double(l.leidos), patron) + QStringLiteral(" / ") + vb::Format(double(l.longitud), patron) +
                   QStringLiteral(" Bytes.");
        };
        avance.strTitulo(windowTitle());
        avance.lngMinimo(1);
        avance.lngMaximo(qint32(std::min<qint64>(l.longitud, std::numeric_limits<qint32>::max())));
        avance.booHabilitarCancelar(true);
        avance.strCancelar(strTextoMensaje(QStringLiteral("M_CANCELAR")));
        avance.Mostrar();
        LectorLineas lector(fichero, l.maxLinea);
        while (!lector.fin() && !l.fallo) {
            if (avance.booCancelarPulsado()) break;
            qint64 longitud = 0;
            const QByteArray bytes = lector.siguiente(longitud);
            ++l.numeroLinea;
            QString linea = win::fromAnsi(bytes);
            paso(l, [&] { TratarRegistro(l, std::move(linea), longitud); });
        }
        const bool cancelado = avance.booCancelarPulsado();
        fichero.close();
        pasos.Flush();
        MostrarContadores(l);
        MostrarLeido(l);
        avance.Descargar(false);
        l.pasos = nullptr;
        if (!cancelado && !l.fallo && l.contador == 0) AvisarNadaLeido(l, ruta, lector.crSuelto());
    }
    for (QPushButton* b : findChildren<QPushButton*>(QStringLiteral("cmd"))) b->setEnabled(true);
    cmd(0)->setEnabled(false);
    cmd(3)->setEnabled(l.rechazados > 0);
    cmd(4)->setEnabled(l.hayErrores);
    cmd(1)->setEnabled(m_booDatosImportables);
    lblProgreso->hide();
    QApplication::restoreOverrideCursor();
}

// A file that gave no record because of how its lines end says so: the
// counters alone would show nothing read and no reason.
void F_IMPORTAR::AvisarNadaLeido(const Lectura& l, const QString& ruta, bool crSuelto) {
    QString motivo;
    if (crSuelto)
        motivo = porIdioma(m_strIdioma,
                           "sus líneas terminan en un retorno de carro (CR) solo, que no es fin de línea: las "
                           "líneas deben terminar en CR LF o en LF",
                           "bere lerroak orga-itzulera (CR) soil batekin amaitzen dira, eta hori ez da lerro-amaiera: "
                           "lerroek CR LF edo LF batekin amaitu behar dute");
    else if (l.lineaLarga > 0)
        motivo = porIdioma(m_strIdioma,
                           "la línea %1 tiene %2 caracteres sin fin de línea que los separe, más que el registro más "
                           "largo del formato (%3)",
                           "%1. lerroak %2 karaktere ditu, lerro-amaierarik gabe, formatuaren erregistro luzeenak "
                           "baino gehiago (%3)")
                     .arg(l.lineaLarga)
                     .arg(l.largoLineaLarga)
                     .arg(l.maxLinea);
    if (motivo.isEmpty()) return;
    ui::msgBox(porIdioma(m_strIdioma, "No se ha leído ningún registro del fichero '%1': %2.",
                         "Ez da '%1' fitxategiko erregistrorik irakurri: %2.")
                   .arg(ruta, motivo),
               ui::Icon::Information, ui::Buttons::OK, windowTitle());
}

void F_IMPORTAR::MostrarContadores(Lectura& l) {
    for (Lectura::Fila& f : l.filas) {
        for (Contador* c : {&f.procesados, &f.correctos, &f.erroneos, &f.rechazados}) c->Mostrar();
        if (f.grid) PasarFilasGrid(*f.grid, f.filasGrid);
    }
    l.rechazadosOtros.Mostrar();
}

// The share of the file read so far, beside the progress window.
void F_IMPORTAR::MostrarLeido(const Lectura& l) {
    const double razon = l.longitud == 0 ? 1.0 : std::round(double(l.leidos) / double(l.longitud) * 10000) / 10000;
    ctl<QLabel>(QStringLiteral("lblProgreso"))
        ->setText(vb::Format(razon * 100, QStringLiteral("###,###,###,##0.00")) + QStringLiteral("%"));
}

void F_IMPORTAR::TratarRegistro(Lectura& l, QString linea, qint64 longitudLeida) {
    const qint64 cuenta = longitudLeida + 2;
    l.leidos = std::min(l.leidos + cuenta, l.longitud);
    if (l.pasos->Incrementar(qint32(std::min<qint64>(cuenta, std::numeric_limits<qint32>::max())), l.textoAvance))
        MostrarLeido(l);

    if (l.ascii) linea = FuncionesBasicas::strOemToAnsi(linea);
    FuncionesBasicas::booNormalizarCadenaHOST(linea);
    vb::Collection errores;
    vb::Collection modificaciones;
    bool verificado = false;
    bool encontrado = false;
    QString tipoReg;
    if (longitudLeida > l.maxLinea) {
        // A line longer than any record of the format is not read further.
        if (l.lineaLarga == 0) {
            l.lineaLarga = l.numeroLinea;
            l.largoLineaLarga = longitudLeida;
        }
        errores.Add(porIdioma(m_strIdioma, "Línea %1 de %2 caracteres, más larga que el registro más largo del "
                                           "formato (%3).",
                              "%1. lerroak %2 karaktere ditu, formatuaren erregistro luzeenak baino gehiago (%3).")
                        .arg(l.numeroLinea)
                        .arg(longitudLeida)
                        .arg(l.maxLinea));
        encontrado = true;
    } else if (l.host->booRechazarTodo()) {
        errores.Add(kRechazarTodo);
        l.tipoEspecial.clear();
    } else {
        if (!l.host->booIdentificarRegistrosEspeciales(linea, tipoReg, false, l.strFichero)) tipoReg.clear();
        l.tipoEspecial = tipoReg;
        const auto& proc = *l.fto->objGesFicheros;
        if (tipoReg.isEmpty()) tipoReg = proc.strFormato(linea);
        qint32 largo = 0;
        if (!tipoReg.isEmpty()) {
            // The formats stay as they are for the whole pass: each length is looked up once.
            const auto hallada = l.longitudes.constFind(tipoReg);
            largo = hallada != l.longitudes.constEnd() ? *hallada
                                                       : *l.longitudes.insert(tipoReg, lngLongitudFormato(*l.fto, tipoReg));
        }
        if (largo > 0 && linea.size() < largo) {
            // A record cut short would be read with its missing fields blank.
            errores.Add(porIdioma(m_strIdioma, "Registro de %1 caracteres; los registros %2 tienen %3.",
                                  "Erregistroak %1 karaktere ditu; %2 erregistroek %3 dituzte.")
                            .arg(linea.size())
                            .arg(tipoReg)
                            .arg(largo));
        } else if (largo > 0 && !vb::Trim(linea.mid(largo)).isEmpty()) {
            // What runs past the record would be dropped from its last field
            // without a word: the record is refused, naming that field.
            errores.Add(porIdioma(m_strIdioma,
                                  "Registro de %1 caracteres; los registros %2 tienen %3: el campo %4 es más largo "
                                  "de lo que admite.",
                                  "Erregistroak %1 karaktere ditu; %2 erregistroek %3 dituzte: %4 eremua onartzen "
                                  "duena baino luzeagoa da.")
                            .arg(linea.size())
                            .arg(tipoReg)
                            .arg(largo)
                            .arg(strUltimoCampo(*l.fto, tipoReg)));
        } else if (!tipoReg.isEmpty()) {
            verificado = booVerificarRegistro(proc, linea, tipoReg, errores, modificaciones);
        }
        if (verificado) {
            const QString tipo = vb::Trim(tipoReg.toUpper());
            for (size_t i = 0; i < l.filas.size() && !encontrado; ++i) {
                Lectura::Fila& f = l.filas[i];
                const clsEntidad& e = *f.entidad;
                if (e.strTipoRegistro != tipo) continue;
                ++f.procesados;
                ++l.contador;
                QString clave = claveRegistro(l.contador);
                QString clavePadre;
                if (e.booTienePadre()) {
                    if (f.padre < 0) throw vb::Error::standard(vb::err::InvalidProcedureCall);
                    clavePadre = l.claves[size_t(f.padre)];
                }
                l.claves[i] = clave;
                auto mac = vb::Collection::create();
                qsizetype& campos = l.camposMac[tipoReg];
                mac->reserve(campos);
                proc.booFTO_MAC(linea, *mac, tipoReg);
                campos = mac->Count();
                bool rechazado = false;
                bool existe = false;
                vb::Collection& datos = l.datos;
                datos.Clear();
                if (booAsociarDatos(datos, qsizetype(i), mac, l)) {
                    const bool correcto = l.host->booValidar(datos, e.strNombre, *m_gestor, clave, clavePadre,
                                                             rechazado, existe, modificaciones);
                    if (rechazado) {
                        ++f.rechazados;
                        errores.Add(e.strMensajeRechazo);
                    } else {
                        if (existe) m_booExistenDatos = true;
                        AlmacenarDato(mac, e, clave, clavePadre);
                        if (f.grid)
                            AgregarFilaGrid(linea, tipoReg, *f.grid, tipoReg, l.camposGrid[tipoReg], f.filasGrid);
                        if (correcto) {
                            ++f.correctos;
                        } else {
                            ++f.erroneos;
                            l.hayErrores = true;
                        }
                        m_booDatosImportables = true;
                        if (modificaciones.Count() > 0) l.hayErrores = true;
                    }
                } else {
                    ++f.rechazados;
                    errores.Add(strTextoMensaje(QStringLiteral("M_ERROR_ASOCIAR")));
                }
                // Pending events run with the progress window's steps.
                encontrado = true;
            }
        }
    }
    if (!encontrado) {
        if (!vb::Trim(l.tipoEspecial).isEmpty())
            errores.Add(strTextoMensaje(QStringLiteral("M_FORMATO_NO_TRATABLE_ESPECIAL")));
        else if (!vb::Trim(tipoReg).isEmpty())
            errores.Add(strTextoMensaje(QStringLiteral("M_FORMATO_NO_TRATABLE")));
        else
            errores.Add(strTextoMensaje(QStringLiteral("M_FORMATO_NO_TRATABLE_BIS")));
    }
    if (errores.Count() > 0) {
        ++l.rechazados;
        ++l.rechazadosOtros;
        RegistrarRechazo(l.rechazados, linea, errores);
    }
}

bool F_IMPORTAR::booAsociarDatos(vb::Collection& datos, qsizetype entidad, const vb::CollectionPtr& mac,
                                 const Lectura& l) {
    return ui::trapErrors(QString(), false, [&] {
        const clsEntidad& e = *l.filas[size_t(entidad)].entidad;
        datos.Add(mac, e.strNombre);
        QString clave;
        if (e.booTienePadre()) {
            clave = l.clave(*m_gestor, e.strPadre);
            if (clave.isEmpty()) return false;
        }
        while (!clave.isEmpty()) {
            DatoImpPtr dato;
            if (!booObtenerDato(dato, clave)) return false;
            datos.Add(dato->colMac, dato->strEntidad);
            clave.clear();
            const EntidadPtr padre = m_gestor->objEntidad(dato->strEntidad);
            if (!padre) throw vb::Error::standard(vb::err::InvalidProcedureCall);
            if (padre->booTienePadre()) {
                clave = l.clave(*m_gestor, padre->strPadre);
                if (clave.isEmpty()) return false;
            }
        }
        return true;
    });
}

bool F_IMPORTAR::booObtenerDato(DatoImpPtr& dato, const QString& clave) const {
    const qsizetype i = m_indiceDatos.buscar(clave);
    if (i < 0) return false;
    dato = m_datos[size_t(i)];
    return true;
}

// Kept under its key as a collection keeps an item: a key given twice is
// refused (error 457) and an empty key keeps the record without a key.
void F_IMPORTAR::AlmacenarDato(const vb::CollectionPtr& mac, const clsEntidad& entidad, const QString& clave,
                               const QString& clavePadre) {
    ui::trapErrorsVoid(QStringLiteral("Almacenar Dato"), [&] {
        auto dato = std::make_shared<clsDatoImp>(mac, entidad.strNombre, clave, clavePadre);
        if (!m_indiceDatos.agregar(clave, qsizetype(m_datos.size())))
            throw vb::Error::standard(vb::err::KeyAlreadyAssociated);
        m_datos.push_back(std::move(dato));
    });
}

vb::CollectionPtr F_IMPORTAR::colDatosImportacion() const {
    auto c = vb::Collection::create();
    c->reserve(qsizetype(m_datos.size()));
    for (const DatoImpPtr& d : m_datos) c->Add(QVariant::fromValue(d), d->strClave);
    return c;
}

void F_IMPORTAR::RegistrarRechazo(qint32 numero, const QString& linea, vb::Collection& errores) {
    try {
        if (numero > kMaxRegistrosLog) return;
        QByteArray texto = win::toAnsi(BFG_STR::strJustificar(QString::number(numero), 31, 10, 7) +
                                       QStringLiteral("  ") + linea) +
                           "\r\n \r\n";
        while (errores.Count() > 0) {
            texto += win::toAnsi(QStringLiteral("          * ") + errores.Item(1).toString()) + "\r\n";
            errores.Remove(1);
        }
        texto += " \r\n";
        QFile f(m_strFicheroLog);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(texto);
    } catch (...) {
    }
}
