/*
 * Test data flows here from literal lists to files on disk. CrearDefiniciones runs the table
 * builders over those lists and closes the database it wrote, leaving a path to give to the
 * importer. Padre and Hijo build data lines whose widths have to agree with the same lists.
 * HostPrueba plays the application: booValidar answers from sets of key values that a test fills
 * in, while IniciarImportacion, booImportar and TerminarImportacion must be called in that order,
 * because they share one compiled insert and one open transaction.
 */
#pragma once

// What the import tests, their helper program and the benchmark share: a
// definitions database (the import's messages in Spanish and Basque, a parent
// and a child entity, two formats) and a host that stores what it is handed
// into a SQLite table, one transaction per import run.
#include "libs/import/AppImportacion.h"
#include "libs/import/clsGesImportacion.h"
#include "platform/dao/database.h"
#include "platform/dao/dbengine.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace fixtura {

// The members stand in the column order of IMPORTACION_MENSAJES, which CrearDefiniciones fills by
// position. The pointers refer to UTF-8 literals, so they are read with fromUtf8; fromLatin1 would
// spoil the accented letters.
struct Mensaje {
    const char* codigo;
    const char* cas;
    const char* eus;
};

// The host's messages: what a host would ship; here only the tests hold them.
inline const std::vector<Mensaje>& Mensajes() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid for callers.
    static const std::vector<Mensaje> m = {
        {"M_CAPTION", "Importación de Datos", "Datuen inportazioa"},
        {"M_BUSCAR", "&Buscar...", "&Bilatu..."},
        {"M_FICH", "Fichero que contiene los datos a importar", "Inportatu beharreko datuak dituen fitxategia"},
        {"M_JUEGO", "Juego de caracteres", "Karaktere-jokoa"},
        {"M_FTO", "Formato del fichero", "Fitxategiaren formatua"},
        {"M_FICHERO_DATOS", "Fichero de datos:", "Datu-fitxategia:"},
        {"M_PROCESADOS", "Procesados", "Prozesatuak"},
        {"M_CORRECTOS", "Correctos", "Zuzenak"},
        {"M_ERRONEOS", "Erróneos", "Okerrak"},
        {"M_RECHAZADOS", "Rechazados", "Baztertuak"},
        {"M_OTROS", "Otros", "Besteak"},
        {"M_LST_ERRORES", "&Lista de errores", "&Errore-zerrenda"},
        {"M_LST_RECHAZADOS", "&Registros rechazados", "&Baztertutako erregistroak"},
        {"M_REGISTROS_RECHAZADOS", "&Registros rechazados", "&Baztertutako erregistroak"},
        {"M_SALIR", "&Salir", "&Irten"},
        {"M_SIGUIENTE", "Si&guiente >", "Hu&rrengoa >"},
        {"M_ANTERIOR", "< &Anterior", "< &Aurrekoa"},
        {"M_IMPORTAR", "&Importar", "&Inportatu"},
        {"M_BYTES", "bytes.", "byte."},
        {"M_MSG_PASO_0_TITULO", "Paso 1 de 4: fichero y formato", "1. urratsa (4tik): fitxategia eta formatua"},
        {"M_MSG_PASO_0_EXPLICACION", "Elija el fichero que contiene los datos, su juego de caracteres y su formato.",
         "Aukeratu datuak dituen fitxategia, haren karaktere-jokoa eta formatua."},
        {"M_MSG_PASO_1_TITULO", "Paso 2 de 4: lectura del fichero", "2. urratsa (4tik): fitxategia irakurtzea"},
        {"M_MSG_PASO_1_EXPLICACION", "Se leen y validan los registros del fichero.",
         "Fitxategiko erregistroak irakurri eta baliozkotzen dira."},
        {"M_MSG_PASO_2_TITULO", "Paso 3 de 4: datos existentes", "3. urratsa (4tik): lehendik dauden datuak"},
        {"M_MSG_PASO_2_EXPLICACION", "Indique qué hacer con los datos que ya existen en el programa.",
         "Adierazi zer egin programan lehendik dauden datuekin."},
        {"M_MSG_PASO_3_TITULO", "Paso 4 de 4: importación", "4. urratsa (4tik): inportazioa"},
        {"M_MSG_PASO_3_EXPLICACION", "Se importan los datos en el programa.", "Datuak programara inportatzen dira."},
        {"M_ERROR_FALTA_FICHERO", "Indique el fichero que desea importar.", "Adierazi inportatu nahi duzun fitxategia."},
        {"M_ERROR_FICHERO_NO_ENCONTRADO", "No se encuentra el fichero.", "Ez da fitxategia aurkitu."},
        {"M_SELECCIONAR_FORMATO", "Seleccione el formato del fichero.", "Hautatu fitxategiaren formatua."},
        {"M_ERROR_SELECCION", "Elija una de las opciones.", "Aukeratu aukeretako bat."},
        {"M_CONFIRMAR", "¿Desea abandonar la importación?", "Inportazioa utzi nahi duzu?"},
        {"M_DESCARGA", "Cerrando...", "Ixten..."},
        {"M_CANCELAR", "&Cancelar", "&Utzi"},
        {"M_TODOS", "Todos los ficheros", "Fitxategi guztiak"},
        {"M_TEXTO", "Ficheros de texto", "Testu-fitxategiak"},
        {"M_ERROR_ASOCIAR", "No se encuentran los datos a los que pertenece el registro.",
         "Ez dira aurkitu erregistroari dagozkion datuak."},
        {"M_FORMATO_NO_TRATABLE", "Registro de un tipo que no se importa.", "Inportatzen ez den motako erregistroa."},
        {"M_FORMATO_NO_TRATABLE_BIS", "Registro de tipo desconocido.", "Mota ezezaguneko erregistroa."},
        {"M_FORMATO_NO_TRATABLE_ESPECIAL", "Registro especial que no se importa.",
         "Inportatzen ez den erregistro berezia."},
        {"M_IMPORTANDO", "Importando datos...", "Datuak inportatzen..."},
        {"M_FINAL_IMPORTACION", "Importación terminada.", "Inportazioa amaitu da."},
        {"M_REGISTRO", "Registro:", "Erregistroa:"},
        {"M_CAMPO", "Campo:", "Eremua:"},
        {"M_AVISO_POSICION", "La primera posición es 1; una posición 0 deja el campo fuera de la importación.",
         "Lehen posizioa 1 da; 0 posizioak eremua inportaziotik kanpo uzten du."},
        {"M_POSICION_INICIAL", "Posición inicial:", "Hasierako posizioa:"},
        {"M_LONGITUD", "Longitud:", "Luzera:"},
        {"M_LONGITUD_MAXIMA", "Longitud máxima:", "Gehieneko luzera:"},
        {"M_AVISO_LONGITUD", "La longitud de este campo no se puede cambiar.", "Eremu honen luzera ezin da aldatu."},
        {"M_ACEPTAR", "&Aceptar", "&Onartu"},
    };
    return m;
}

// One row of a format table, that is, one field of one record type. The lists that fill it are
// positional, so a member moved here shifts the values in CamposFormatoA without a compile error
// wherever the types still fit.
struct Campo {
    const char* tipo;
    // Counts from 1 and starts again with each record type.
    int orden;
    const char* nombre;
    const char* tipoDato;
    // Width in characters. Fields follow one another without separators, so the widths before a
    // field fix where it begins: in PAD, NOMBRE comes after 3 + 5 characters and thus starts at
    // the ninth.
    int longitud;
    const char* valDef;
    // "S" marks the row whose valDef holds the letters that open the record, such as "PAD"; it is
    // empty in the other rows.
    const char* define;
    // "0" on the row that names the type, then 1, 2, 3 over the data fields. The tests meet field
    // 1 as K_1: CODIGO in PAD and HIJ, RESTO in OTR.
    const char* contador;
    const char* descripcion;
    const char* visor;
};

// PAD: "PAD", CODIGO (5), NOMBRE (20), IMPORTE (NUM 6): 34 characters.
// HIJ: "HIJ", CODIGO (5), LINEA (NUM 4), TEXTO (10): 22 characters.
inline const std::vector<Campo>& CamposFormatoA() {
    // The four PAD rows have to stay first, since CrearDefiniciones cuts FTO_B out of this list by
    // position. OTR lines are 3 + 10 = 13 characters long, and its single data field leaves a host
    // with K_1 alone.
    static const std::vector<Campo> c = {
        {"PAD", 1, "TIPO", "TXT", 3, "PAD", "S", "0", "", ""},
        {"PAD", 2, "CODIGO", "TXT", 5, "", "", "1", "Código", ""},
        {"PAD", 3, "NOMBRE", "TXT", 20, "", "", "2", "Nombre", ""},
        {"PAD", 4, "IMPORTE", "NUM", 6, "0", "", "3", "Importe", ""},
        {"HIJ", 1, "TIPO", "TXT", 3, "HIJ", "S", "0", "", ""},
        {"HIJ", 2, "CODIGO", "TXT", 5, "", "", "1", "Código", ""},
        {"HIJ", 3, "LINEA", "NUM", 4, "0", "", "2", "Línea", ""},
        {"HIJ", 4, "TEXTO", "TXT", 10, "", "", "3", "Texto", ""},
        {"OTR", 1, "TIPO", "TXT", 3, "OTR", "S", "0", "", ""},
        {"OTR", 2, "RESTO", "TXT", 10, "", "", "1", "Resto", ""},
    };
    return c;
}

struct Entidad {
    const char* entidad;
    // A top entity names itself here, as PADRE does; the others name the entity directly above
    // them.
    const char* padre;
    // Has to equal the tipo of a record type in the format table, for this is what ties a line of
    // the file to its entity.
    const char* tipo;
    const char* pluralCas;
    const char* pluralEus;
    const char* frase1;  // "-": no existence check
    int orden;
};

// The table's name is joined into the SQL between brackets because SQL parameters can stand for
// values but not for names. It must therefore hold no closing bracket.
inline void CrearTablaFormato(dao::Database& db, const QString& tabla, const std::vector<Campo>& campos) {
    db.Execute(QStringLiteral("CREATE TABLE [") + tabla +
               QStringLiteral("] (TIPO_REG TEXT, ORDEN INTEGER, NOMBRE TEXT, TIPO_DATO TEXT, LONGITUD INTEGER, "
                              "VAL_DEF TEXT, DEFINE_REG TEXT, CONTADOR TEXT, OBJETO TEXT, PROPIEDAD TEXT, "
                              "DESCRIPCION TEXT, OBLIGATORIO TEXT, TIPO_VISOR TEXT)"));
    // The insert goes by position over thirteen columns: ten bound values, one for each member of
    // Campo, and three fixed ones, the empty OBJETO and PROPIEDAD and the 'N' of OBLIGATORIO. A
    // column added to the table needs its value here too, or SQLite refuses the statement.
    for (const Campo& c : campos)
        db.Execute(QStringLiteral("INSERT INTO [") + tabla +
                       QStringLiteral("] VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', '', ?, 'N', ?)"),
                   {QString::fromUtf8(c.tipo), c.orden, QString::fromUtf8(c.nombre), QString::fromUtf8(c.tipoDato),
                    c.longitud, QString::fromUtf8(c.valDef), QString::fromUtf8(c.define),
                    QString::fromUtf8(c.contador), QString::fromUtf8(c.descripcion), QString::fromUtf8(c.visor)});
}

// With conAsociada false the table is made without ENTIDAD_ASOCIADA. The rows come out the same
// either way, as the insert doesn't name that column.
inline void CrearEntidades(dao::Database& db, const std::vector<Entidad>& entidades, bool conAsociada = true) {
    QString sql = QStringLiteral("CREATE TABLE IMPORTACION_ENTIDADES (ENTIDAD TEXT, PADRE TEXT, TIPO_REGISTRO TEXT, "
                                 "ORDEN INTEGER, LISTA_CODIGO TEXT, LISTA_CAMPO TEXT");
    // Eight bases by two suffixes give sixteen text columns, from DES_CAS and DES_EUS to
    // FRASE4_CAS and FRASE4_EUS.
    for (const char* base : {"DES", "DES_PLURAL", "LISTA_MSG", "RECHAZO", "FRASE1", "FRASE2", "FRASE3", "FRASE4"})
        for (const char* sufijo : {"_CAS", "_EUS"})
            sql += QStringLiteral(", ") + QString::fromLatin1(base) + QString::fromLatin1(sufijo) +
                   QStringLiteral(" TEXT");
    if (conAsociada) sql += QStringLiteral(", ENTIDAD_ASOCIADA TEXT");
    db.Execute(sql + QStringLiteral(")"));
    // The insert names its eighteen columns, so it works with or without the optional one. Those
    // it leaves out, LISTA_CODIGO, LISTA_CAMPO and the LISTA_MSG pair, stay NULL.
    for (const Entidad& e : entidades) {
        const QString nombre = QString::fromUtf8(e.entidad);
        // The "-" of frase1 has to reach both languages unchanged, because it is a mark and not a
        // sentence. HIJO thus gets "-" in FRASE1_CAS and FRASE1_EUS, while PADRE gets its own
        // Spanish sentence and "Fitxategiko PADRE batzuk badaude programan." in Basque.
        db.Execute(
            QStringLiteral("INSERT INTO IMPORTACION_ENTIDADES (ENTIDAD, PADRE, TIPO_REGISTRO, ORDEN, DES_CAS, DES_EUS, "
                           "DES_PLURAL_CAS, DES_PLURAL_EUS, RECHAZO_CAS, RECHAZO_EUS, FRASE1_CAS, FRASE1_EUS, "
                           "FRASE2_CAS, FRASE2_EUS, FRASE3_CAS, FRASE3_EUS, FRASE4_CAS, FRASE4_EUS) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {nombre, QString::fromUtf8(e.padre), QString::fromUtf8(e.tipo), e.orden, nombre, nombre,
             QString::fromUtf8(e.pluralCas), QString::fromUtf8(e.pluralEus), QStringLiteral("Rechazado: ") + nombre,
             QStringLiteral("Baztertua: ") + nombre, QString::fromUtf8(e.frase1),
             QString::fromUtf8(e.frase1) == QLatin1String("-") ? QStringLiteral("-")
                                                               : QStringLiteral("Fitxategiko ") + nombre +
                                                                     QStringLiteral(" batzuk badaude programan."),
             QStringLiteral("¿Qué desea hacer con ") + nombre + QStringLiteral("?"),
             QStringLiteral("Zer egin nahi duzu ") + nombre + QStringLiteral("-ekin?"),
             QStringLiteral("Agregar ") + nombre, QStringLiteral("Gehitu ") + nombre,
             QStringLiteral("Sustituir ") + nombre, QStringLiteral("Ordeztu ") + nombre});
    }
}

inline std::vector<Entidad> EntidadesPadreHijo() {
    // No entity here has the type OTR although FTO_A describes it, so an OTR line is known to the
    // format and belongs to no entity.
    return {{"PADRE", "PADRE", "PAD", "Padres", "Gurasoak", "Algunos padres ya existen.", 1},
            {"HIJO", "PADRE", "HIJ", "Hijos", "Seme-alabak", "-", 2}};
}

// The definitions database at `ruta` with the messages, the given entities
// and the format tables FTO_A (PAD, HIJ, OTR) and FTO_B (PAD only).
inline void CrearDefiniciones(const QString& ruta, const std::vector<Entidad>& entidades = EntidadesPadreHijo()) {
    auto db = dao::DBEngine().CreateDatabase(ruta);
    db->Execute(QStringLiteral("CREATE TABLE IMPORTACION_MENSAJES (CODIGO TEXT, DES_CAS TEXT, DES_EUS TEXT)"));
    for (const Mensaje& m : Mensajes())
        db->Execute(QStringLiteral("INSERT INTO IMPORTACION_MENSAJES VALUES (?, ?, ?)"),
                    {QString::fromUtf8(m.codigo), QString::fromUtf8(m.cas), QString::fromUtf8(m.eus)});
    // These names and columns are what the importer looks up, so the entities' types and the
    // format tables below have to be changed together.
    CrearEntidades(*db, entidades);
    CrearTablaFormato(*db, QStringLiteral("FTO_A"), CamposFormatoA());
    // Takes the first four rows, which are those of PAD. A fifth PAD field, or a row put before
    // them, would need this count changed.
    std::vector<Campo> soloPadres(CamposFormatoA().begin(), CamposFormatoA().begin() + 4);
    CrearTablaFormato(*db, QStringLiteral("FTO_B"), soloPadres);
    // Closed here so that this connection no longer holds the file when the caller passes its path
    // on.
    db->Close();
}

// Records as the format lays them out.
inline QString Padre(const QString& codigo, const QString& nombre, int importe) {
    // The texts are cut as well as padded, so a long name can't shift the fields after it. The
    // number is padded but not cut: importe must fit in six characters or the line grows past 34.
    // Padre("A", "Uno", 1) gives "PAD", "A" and 4 spaces, "Uno" and 17 spaces, then "000001".
    return QStringLiteral("PAD") + codigo.leftJustified(5, QLatin1Char(' '), true) +
           nombre.leftJustified(20, QLatin1Char(' '), true) + QString::number(importe).rightJustified(6, QLatin1Char('0'));
}
inline QString Hijo(const QString& codigo, int linea, const QString& texto) {
    // As in Padre, the texts are cut to their width and the number isn't, so linea may not pass
    // 9999. Hijo("A", 1, "x") gives "HIJ", "A" and 4 spaces, "0001", then "x" and 9 spaces.
    return QStringLiteral("HIJ") + codigo.leftJustified(5, QLatin1Char(' '), true) +
           QString::number(linea).rightJustified(4, QLatin1Char('0')) + texto.leftJustified(10, QLatin1Char(' '), true);
}

// A host that keeps what it imports in table DATOS of its own database, the
// whole run in one transaction, each record stored by one insert compiled at
// the start of the run and given the record's values. What it is asked is
// recorded for the tests.
class HostPrueba : public AppImportacion {
public:
    explicit HostPrueba(const QString& rutaBase) {
        // An existing file is opened with its rows in place. The test that kills the helper relies
        // on this: its trials share one database, and completed runs add up in it.
        if (QFile::exists(rutaBase)) {
            db = dao::DBEngine().OpenDatabase(rutaBase);
        } else {
            // A new file gets its table, is closed and is opened again, so db comes from
            // OpenDatabase whichever way the constructor went.
            db = dao::DBEngine().CreateDatabase(rutaBase);
            db->Execute(QStringLiteral("CREATE TABLE DATOS (ENTIDAD TEXT, V1 TEXT, V2 TEXT, V3 TEXT, "
                                       "PADRE_V1 TEXT, SUSTITUIR INTEGER)"));
            db->Close();
            db = dao::DBEngine().OpenDatabase(rutaBase);
        }
    }

    // What booValidar received, copied before the answers are worked out or alValidar runs.
    struct Validacion {
        QString entidad, clave, clavePadre;
        QStringList claves;  // entities of the data handed over, in order
        // How many items the collection of modifications held on entry.
        int modificaciones = 0;
    };
    // What booImportar received for one record. A record at which the host was told to fail leaves
    // no entry, because the error is raised first.
    struct Importacion {
        QString entidad, entidadSiguiente;
        QStringList claves;
        bool sustituir = false;
        // K_1 without its padding, or empty if the entity has no such key. The table receives the
        // untrimmed value.
        QString v1;
    };

    // Public so that a test can add rows before a run and count them afterwards on the host's own
    // connection.
    std::shared_ptr<dao::Database> db;
    // False: what the host is asked is not recorded (a benchmark's host
    // checks and stores as any host does, and keeps nothing else).
    bool registrar = true;
    // Behaviour the tests set.
    std::set<QString> rechazar;  // values of K_1 to refuse
    // Independent of the other two sets: booValidar looks the value up in all three, so one record
    // can be refused, existing and wrong at once.
    std::set<QString> erroneos;  // values of K_1 answered False
    std::set<QString> existentes;  // values of K_1 said to exist
    // Negative turns this off. With 3, the third call of booValidar already sets the flag; 0 and 1
    // both act on the first call.
    int rechazarTodoTrasValidaciones = -1;  // booRechazarTodo turns True after that many validations
    // Left empty, no line counts as special. A function set here receives the line and its format
    // by reference and may change both.
    std::function<bool(QString& registro, QString& formato)> especiales;
    // Counted over the host's whole life and not per run: with 6, a first run of five records
    // passes and the next run fails at its first. 0 turns it off, as the count starts at 1.
    int fallarEnImportacion = 0;  // booImportar raises at that record (from 1)
    int saltarEn = 0;  // booImportar sets skip-next at that record
    int mensajesPorRegistro = 0;
    bool visibleCancelar = false;
    // Receives the record's number, and runs even for the record at which fallarEnImportacion
    // raises.
    std::function<void(int)> alImportar;  // called before each record is stored
    std::function<void(vb::Collection&)> conSiguiente;  // what the host does to the look at the next record
    std::function<void()> alValidar;

    std::vector<Validacion> validaciones;
    std::vector<Importacion> importaciones;
    QString tablaCargada;
    // Not owned. It points at the wizard that called AntesDeImportar and may be used only while
    // that wizard lives.
    F_IMPORTAR* ventana = nullptr;
    bool enCurso = false;

    void CargarFormato(QString& p_strTablaFormato) override { tablaCargada = p_strTablaFormato; }
    bool booRechazarTodo() const override { return m_rechazarTodo; }
    void booRechazarTodo(bool v) override { m_rechazarTodo = v; }
    bool booIdentificarRegistrosEspeciales(QString& r, QString& f, bool, QString&) override {
        return especiales ? especiales(r, f) : false;
    }
    bool booValidar(vb::Collection& datos, const QString& entidad, clsGesImportacion&, QString& clave,
                    QString& clavePadre, bool& rechazo, bool& existe, vb::Collection& mods) override {
        // Counted even when registrar is false, because rechazarTodoTrasValidaciones depends on
        // it.
        ++m_validadas;
        // Recorded before alValidar is called, so the callback finds the present record as the
        // last entry.
        if (registrar) validaciones.push_back({entidad, clave, clavePadre, datos.Keys(), int(mods.Count())});
        if (alValidar) alValidar();
        if (rechazarTodoTrasValidaciones >= 0 && m_validadas >= rechazarTodoTrasValidaciones)
            m_rechazarTodo = true;
        // The data are keyed by entity, and each item is itself a collection of fields. Trimming
        // lets a test write "A" in its sets even if the five-character field arrives padded.
        const QString v1 = datos.collection(entidad)->Item(QStringLiteral("K_1")).toString().trimmed();
        rechazo = rechazar.count(v1) > 0;
        existe = existentes.count(v1) > 0;
        return erroneos.count(v1) == 0;
    }
    void AntesDeImportar(F_IMPORTAR& w) override { ventana = &w; }
    bool booVisibleCancelar() const override { return visibleCancelar; }
    void IniciarImportacion() override {
        // Opened before the first insert, so that every row of the run falls inside it and a
        // rollback takes them all back.
        db->BeginTrans();
        m_insertar = db->Prepare(QStringLiteral("INSERT INTO DATOS VALUES (?, ?, ?, ?, ?, ?)"));
        enCurso = true;
    }
    void TerminarImportacion(bool confirmar) override {
        enCurso = false;
        // Released before the transaction ends, so the insert is no longer open on the connection
        // at the commit or rollback. It also makes booImportar raise an error if it is called
        // again without a new start.
        m_insertar.reset();
        if (confirmar) db->CommitTrans();
        else db->Rollback();
    }
    bool booImportar(vb::Collection& datos, const QString& entidad, vb::Collection& siguiente,
                     QString& entidadSiguiente, bool& saltar, bool& sustituir, bool, vb::Collection& mensajes) override {
        // The number is used up even if the record then fails, so a later run on the same host
        // goes on from the next one and doesn't fail at the same count again.
        const int n = ++m_importadas;
        if (alImportar) alImportar(n);
        // Raised before anything is recorded or stored: a failure at record 6 leaves five entries
        // in importaciones and five rows in the open transaction.
        if (n == fallarEnImportacion) throw vb::Error(3022, QStringLiteral("Fallo del anfitrión en el registro %1").arg(n));
        // The fields' keys, made once for every record.
        static const vb::Key k1(QStringLiteral("K_1")), k2(QStringLiteral("K_2")), k3(QStringLiteral("K_3"));
        const vb::CollectionPtr mac = datos.collection(entidad);
        const auto valor = [](const vb::Collection& c, const vb::Key& clave) {
            // IndexOf counts from 1 and gives 0 for a missing key, which becomes an empty string
            // here. NIETO, with its single data field, is stored with V2 and V3 empty in this way.
            const qsizetype i = c.IndexOf(clave);
            return i > 0 ? c.Item(i).toString() : QString();
        };
        // Called before the record's own values are read below, so a change that reached the
        // present record would show in what is recorded and stored.
        if (conSiguiente) conSiguiente(siguiente);
        if (registrar)
            importaciones.push_back({entidad, entidadSiguiente, datos.Keys(), sustituir, valor(*mac, k1).trimmed()});
        QString padre;
        // The record's own entity is item 1 and its ancestors follow, the nearest first. For
        // NIETO, HIJO, PADRE, item 2 is HIJO, whose K_1 goes to PADRE_V1; a top entity comes alone
        // and leaves it empty.
        if (datos.Count() > 1) {
            const vb::CollectionPtr mayor = datos.collection(2);
            const qsizetype i = mayor->IndexOf(k1);
            // A missing K_1 is an error in the parent, unlike in the record itself, since the row
            // could then not be tied to its parent.
            if (i < 1) throw vb::Error::standard(vb::err::InvalidProcedureCall);
            padre = mayor->Item(i).toString();
        }
        if (!m_insertar) throw vb::Error::standard(vb::err::ObjectRequired);  // no run started
        // Positions 1 to 6 follow the column order of DATOS. All six are bound for each record, so
        // no value of the record before can stay in the compiled insert.
        m_insertar->Bind(1, entidad);
        m_insertar->Bind(2, valor(*mac, k1));
        m_insertar->Bind(3, valor(*mac, k2));
        m_insertar->Bind(4, valor(*mac, k3));
        m_insertar->Bind(5, padre);
        m_insertar->Bind(6, sustituir ? 1 : 0);
        m_insertar->Execute();
        // Set after the insert, so record n itself is stored and it is the following one that is
        // passed over.
        if (n == saltarEn) saltar = true;
        for (int m = 1; m <= mensajesPorRegistro; ++m) mensajes.Add(QStringLiteral("Mensaje %1.%2").arg(n).arg(m));
        return true;
    }

private:
    // Null outside a run, which is how booImportar notices that IniciarImportacion wasn't called.
    std::unique_ptr<dao::Statement> m_insertar;  // during an import run
    bool m_rechazarTodo = false;
    int m_validadas = 0;
    int m_importadas = 0;
};

}  // namespace fixtura
