/*
 * Creates a definitions database and a data database in a temporary folder and builds list
 * controls that read from them. SetUp leaves the tables empty, so a test first stores its columns,
 * through definir or its own SQL, and then calls lista, which configures the control from them.
 * The data rows need only be there by the time the test calls CargarDatos, which lista leaves to
 * it. Results are read back from the visible tree with filas and from a single record with nif.
 */
#include "main/list/tests/ctrlListaFixture.h"

#include "main/list/clsBolsaPropiedades.h"

#include <QTreeWidget>

void ListaFixture::SetUp() {
    ambito = std::make_unique<ui::ScopedHandler>(avisos);
    const QString rutaDef = carpeta.path(QStringLiteral("DEF.MDB"));
    const QString rutaDatos = carpeta.path(QStringLiteral("DATOS.MDB"));
    motor.CreateDatabase(rutaDef)->ExecuteScript(QStringLiteral(
        "CREATE TABLE DefGListas (dgNombre TEXT, dgPosicion INTEGER, dgAlineacion TEXT, dgMaxLong INTEGER,"
        " dgAncho INTEGER, dgOrigenDato TEXT, dgTipoDato TEXT, dgTabla TEXT, dgClave TEXT, dgTextoCAS TEXT,"
        " dgTextoEUS TEXT);"));
    motor.CreateDatabase(rutaDatos)->ExecuteScript(QStringLiteral(
        "CREATE TABLE DECL (C010_NIF TEXT PRIMARY KEY, C020_NOMBRE TEXT, C030_IMPORTE REAL, C040_PORC REAL,"
        " C050_FECHA TEXT);"));
    definiciones = motor.OpenDatabase(rutaDef);
    datos = motor.OpenDatabase(rutaDatos);
    // A separate connection to the same file, so that a delete made by borrar comes from outside
    // the control's own connection.
    otroPuesto = motor.OpenDatabase(rutaDatos);
}

void ListaFixture::TearDown() { ambito.reset(); }

QList<ListaFixture::Columna> ListaFixture::columnasDeclarantes() {
    return {
        {1, "I", 1500, "C010_NIF", "STR", "DECL", "X", "NIF", "IFZ"},
        {2, "I", 3000, "C020_NOMBRE", "STR", "DECL", "", "Nombre", "Izena"},
        {3, "D", 1200, "C030_IMPORTE", "IMP", "DECL", "", "Importe", "Zenbatekoa"},
        {4, "D", 900, "C040_PORC", "PR2", "DECL", "", "Porcentaje", "Ehunekoa"},
        {5, "C", 1000, "C050_FECHA", "FE", "DECL", "", "Fecha", "Data"},
    };
}

void ListaFixture::definir(const QList<Columna>& columnas, const QString& lista) {
    // The literal 0 fills dgMaxLong, so the ten bound values skip that column and ancho lands in
    // dgAncho.
    for (const Columna& c : columnas)
        definiciones->Execute(QStringLiteral("INSERT INTO DefGListas VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?)"),
                              {lista, c.posicion, c.alineacion, c.ancho, c.origen, c.tipo, c.tabla, c.clave, c.cas,
                               c.eus});
}

void ListaFixture::declarantes(int n, bool nulos) {
    for (int i = 1; i <= n; ++i) {
        // Two digits keep text order equal to numeric order up to 99; NIF100 would sort before
        // NIF11.
        const QString num = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        // The day stays within 1 to 28: row 1 gets 2014-01-02 and row 28 gets 2014-01-01.
        // Numbering restarts at 1 in each call, so a second call in one test would repeat NIF01
        // against the primary key.
        datos->Execute(QStringLiteral("INSERT INTO DECL VALUES (?, ?, ?, ?, ?)"),
                       {QStringLiteral("NIF") + num, QStringLiteral("Nombre ") + num,
                        nulos ? QVariant() : QVariant(1234.5 * i), nulos ? QVariant() : QVariant(12.345),
                        nulos ? QVariant() : QVariant(QStringLiteral("2014-01-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')))});
    }
}

void ListaFixture::borrar(const QString& nif) {
    otroPuesto->Execute(QStringLiteral("DELETE FROM DECL WHERE C010_NIF = ?"), {nif});
}

std::unique_ptr<ctrlLista> ListaFixture::lista(qint32 filasPagina, const QString& idioma) {
    auto l = std::make_unique<ctrlLista>();
    clsBolsaPropiedades bolsa;
    bolsa.WriteProperty(QStringLiteral("WidthLista"), 7215, 7000);
    bolsa.WriteProperty(QStringLiteral("HeightLista"), 4170, 1700);
    bolsa.WriteProperty(QStringLiteral("FilasPagina"), filasPagina, 0);
    l->UserControl_ReadProperties(bolsa);
    l->BDRead(definiciones);
    l->BDWrite(datos);
    l->Idioma(idioma);
    l->FicheroINI(carpeta.path(QStringLiteral("GQ130_2014.ini")));
    l->ConfigurarLista(QStringLiteral("LST"));
    return l;
}

QStringList ListaFixture::filas(const ctrlLista& l) {
    QStringList out;
    const QTreeWidget* t = l.findChild<QTreeWidget*>(QStringLiteral("lsvLista"));
    for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(0);
    return out;
}

QString ListaFixture::nif(const vb::CollectionPtr& elemento) {
    // A missing record and a record without the field give different texts, so a failed comparison
    // shows which one happened.
    if (!elemento) return QStringLiteral("<nada>");
    return elemento->find(QStringLiteral("C010_NIF")).value_or(QStringLiteral("<sin NIF>")).toString();
}
