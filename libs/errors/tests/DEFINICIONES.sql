-- The error manager's three tables as the definitions database holds them:
-- the nine codes of the form-130 checks (all grave), a few warnings and a
-- message, and the objects whose fields those findings name.
CREATE TABLE LISTA_ERRORES (CODIGO INTEGER, TXT_CAS TEXT, TXT_EUS TEXT, TIPO TEXT, ORDEN INTEGER);
CREATE TABLE MAESTRO_OBJETOS (OBJETO TEXT, DES_CAS TEXT, DES_EUS TEXT, ORDEN INTEGER);
CREATE TABLE OBJETOS (OBJETO TEXT, ORDEN INTEGER, CAMPO TEXT, DES_CAS TEXT, DES_EUS TEXT, TIPO TEXT);

INSERT INTO LISTA_ERRORES VALUES
 (1, 'Es obligatorio rellenar este dato', 'Datu hau bete behar da', 'GRAVE', 10),
 (2, 'El porcentaje es inferior al mínimo', 'Ehunekoa gutxienekoa baino txikiagoa da', 'GRAVE', 20),
 (3, 'Escriba los apellidos y el nombre', 'Idatzi abizenak eta izena', 'GRAVE', 30),
 (4, 'El porcentaje no puede superar 100', 'Ehunekoak ezin du 100 gainditu', 'GRAVE', 40),
 (7, 'El NIF no es correcto', 'IFZ ez da zuzena', 'GRAVE', 70),
 (8, 'El NIF no es de una persona física', 'IFZ ez da pertsona fisiko batena', 'GRAVE', 80),
 (9, 'Los datos bancarios no son correctos', 'Banku datuak ez dira zuzenak', 'GRAVE', 90),
 (16, 'El importe supera el máximo permitido', 'Zenbatekoak onartutako gehienekoa gainditzen du', 'GRAVE', 160),
 (18, 'La declaración del ejercicio {$EJERCICIO$} no tiene importes',
      '{$EJERCICIO$} ekitaldiko aitorpenak ez du zenbatekorik', 'GRAVE', 180),
 (50, 'Compruebe el dato', 'Egiaztatu datua', 'AVISO', 500),
 (51, 'Revise el ejercicio {$EJERCICIO-1$}', 'Berrikusi {$EJERCICIO-1$} ekitaldia', 'AVISO', 510),
 (60, 'Dato informativo', 'Informazio datua', 'MENSAJE', 600),
 (5, 'Primero en orden de error', 'Lehena', ' grave ', 5);

INSERT INTO MAESTRO_OBJETOS VALUES
 ('DEC130', 'Declaración {$EJERCICIO$}', 'Aitorpena {$EJERCICIO$}', 20),
 ('DECLARANTE', 'Declarante', 'Aitorlea', 10),
 ('OTROS', 'Otros datos', 'Beste datuak', 30);

INSERT INTO OBJETOS VALUES
 ('DECLARANTE', 1, 'NIF', 'NIF del declarante', 'Aitorlearen IFZ', 'STR'),
 ('DECLARANTE', 2, 'NOMBRE', 'Apellidos y nombre', 'Abizenak eta izena', 'STR'),
 ('DECLARANTE', 3, 'ENTIDAD', 'Entidad', 'Entitatea', 'STR'),
 ('DECLARANTE', 4, 'SUCURSAL', 'Sucursal', 'Sukurtsala', 'STR'),
 ('DECLARANTE', 5, 'DC', 'Dígitos de control', 'Kontrol digituak', 'STR'),
 ('DECLARANTE', 6, 'CUENTA', 'Número de cuenta', 'Kontu zenbakia', 'STR'),
 ('DECLARANTE', 7, 'CODIBAN', 'IBAN', 'IBAN', 'STR'),
 ('DEC130', 2, 'GP1_RENDIMIENTO', 'Rendimiento del ejercicio {$EJERCICIO$}', 'Etekina', 'CUR'),
 ('DEC130', 1, 'EJERCICIO', 'Ejercicio', 'Ekitaldia', 'LNG'),
 ('DEC130', 3, 'GP1_PORCENTAJE', 'Porcentaje', 'Ehunekoa', 'CUR');
