#pragma once

#include <QString>

// The value rules of the export: how host values become what the tablet is given.

// Whether a person, or a visit through its person, passes the health-card options. With
// none of the four set, nobody does. A card is blank when it is not 15 characters long or
// its digits make the number 0.
bool PassaFiltroCartaoSus(const QString &cartaoSus, bool cartaoSusTodos, bool cartaoSus7,
                          bool cartaoSus8, bool cartaoSusBranco);

// The street type of an address, found anywhere in its upper-case form: "RUA", "AV.", "AV"
// or "AVENIDA", in that order of search, and "RUA" when none is there.
QString TipoLogradouro(const QString &endereco);

// A host date ("dd/mm/yyyy") as the tablet keeps it, "yyyy/mm/dd". A missing date is day
// zero of the date system, 1899/12/30.
QString DataMobile(const QString &data);

// "Feminino" for any spelling of feminino, "Masculino" for everything else (empty too).
QString SexoMobile(const QString &sexo);

// The colour/race name of a host code "01" to "05", "Sem Informação" for any other.
QString CorRacaMobile(const QString &raca);

// A locality's state: trimmed, without "/", at most two characters.
QString UfMobile(const QString &uf);

// A postal code as the tablets have always been given it: the number its digits make, so
// "01310-100" and "01310100" are both 1310100.
QString CepMobile(const QString &codCep);
