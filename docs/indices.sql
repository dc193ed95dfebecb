-- Indexes the integrator's export and import need on the Quelo host database so that an
-- agent's run costs what his own records cost, not what the whole municipality holds. The
-- integrator never creates them: run "QueloIntegradorMobile verificar", which lists (one
-- FALHA line each, under "Índices do banco do Quelo") those the host lacks, and create only
-- those, with the lines below, as the database's owner, with nobody else connected.
-- An index that already exists under another name with the same leading columns serves as well.

-- Keys: the code of each person and the next free one; the number of each visit and the next
-- free one; the household of each person. The host's primary keys usually serve.
create index ixm_pessoas_codigo on pessoas (codigo);
create index ixm_faa_numfaa on faa (numfaa, codunidade);
create index ixm_familias_codigo on familias (codigo);

-- Export: the people and the visits of the agent's area and micro-area.
create index ixm_pessoas_area on pessoas (area, microarea);
-- Export: each person's visits by date; import: the visit already recorded.
create index ixm_faa_pessoa_data on faa (codpessoa, data);
-- Export: the weight and height and the reasons of each visit.
create index ixm_triagens_faa on triagens (numfaa, codunidade);
create index ixm_faamotvisitas_faa on faamotvisitas (numfaa, codunidade);

-- Import: the tablet's person by health card, and by name and birth date (an index computed
-- by upper(nome) serves the latter as well).
create index ixm_pessoas_cartaosus on pessoas (cartaosus);
create index ixm_pessoas_dtnascimento on pessoas (dtnascimento);
-- Import: the household's address taken to its people.
create index ixm_pessoas_codtitular on pessoas (codtitular);
-- Import: the positions already recorded for a record, and the professional of each record.
create index ixm_gps_busca on gps (codprofissional, codpessoa, data);
create index ixm_profissionais_usuario on profissionais (usuario);
