// Calculated mode: each person's placed tasks spread over the hours that person really has,
// dependencies first. Nothing of it is stored; every render computes it afresh.
//
// Result of `calculer(planning, jour)`:
//   taches      Map task id → { debut, fin, parts: [{ date, heures }], sansDuree, horsHorizon, attendDe }
//   placement   id → the task's entry of `taches`
//   tachesEntre (debut, fin) → the computed tasks whose days meet that period, in planning order
//   pourChaqueOuverte f → f(task, horsHorizon, fin) for each computed task not done, in planning order
//   parJour     Map person id → Map date → [{ id, heures, rang, nb }], in laying order
//   heuresJour  (person id, date) → hours laid that day
import { feriesAnnee, reglagesEffectifs } from './calendrier.js';

export const HORIZON_JOURS = 3 * 366;

const TOLERANCE = 1e-9;
// Priority ranks; no priority ranks as medium.
const rangPriorite = (priorite) => (priorite === 'haute' ? 0 : priorite === 'basse' ? 2 : 1);

const TAILLE_BLOC = 256;
const AUCUNE = Object.freeze([]);
// What a day of a person's block is before the working days are looked at.
const OUVRE = 0;
const ABSENT = 1;
const DEMI_JOURNEE = 2;
const FERIE = 3;

const auCentieme = (h) => Math.round(h * 100) / 100;

// Days are whole numbers while laying: the days since 1970-01-01 of the proleptic Gregorian
// calendar, the same numbering as UTC midnights, converted by integer arithmetic alone because
// the conversion runs for every day visited.
// Both conversions are pure and the days of a planning few (2000–2100): each is remembered.
const numeros = new Map();
const textes = new Map();

function numeroDe(date) {
  let numero = numeros.get(date);
  if (numero === undefined) {
    numero = calculerNumero(date);
    numeros.set(date, numero);
  }
  return numero;
}

function texteDe(numero) {
  let texte = textes.get(numero);
  if (texte === undefined) {
    texte = calculerTexte(numero);
    textes.set(numero, texte);
  }
  return texte;
}

function calculerNumero(date) {
  const a0 = +date.slice(0, 4);
  const m = +date.slice(5, 7);
  const j = +date.slice(8, 10);
  const a = m <= 2 ? a0 - 1 : a0;
  const ere = Math.floor(a / 400);
  const anneeEre = a - ere * 400;
  const jourAnnee = Math.floor((153 * (m > 2 ? m - 3 : m + 9) + 2) / 5) + j - 1;
  const jourEre = anneeEre * 365 + Math.floor(anneeEre / 4) - Math.floor(anneeEre / 100) + jourAnnee;
  return ere * 146097 + jourEre - 719468;
}

function calculerTexte(numero) {
  const z = numero + 719468;
  const ere = Math.floor(z / 146097);
  const jourEre = z - ere * 146097;
  const anneeEre = Math.floor((jourEre - Math.floor(jourEre / 1460) + Math.floor(jourEre / 36524) - Math.floor(jourEre / 146096)) / 365);
  const jourAnnee = jourEre - (365 * anneeEre + Math.floor(anneeEre / 4) - Math.floor(anneeEre / 100));
  const mp = Math.floor((5 * jourAnnee + 2) / 153);
  const j = jourAnnee - Math.floor((153 * mp + 2) / 5) + 1;
  const m = mp < 10 ? mp + 3 : mp - 9;
  const a = anneeEre + ere * 400 + (m <= 2 ? 1 : 0);
  return `${a}-${m < 10 ? '0' : ''}${m}-${j < 10 ? '0' : ''}${j}`;
}

// One computed task during the computation. Its order key, element by element: key date (a
// week task's is its last day), day before week, priority, manual order, id. The first three are
// packed into one whole number that orders like them: day number, then 0 or 1, then the rank.
class Calculee {
  constructor(tache, agenda) {
    const placement = tache.placement;
    const semaine = placement.type === 'semaine';
    this.tache = tache;
    this.agenda = agenda;
    // What the laying reads of the task, taken while it is at hand.
    this.duree = tache.duree_h;
    this.faite = tache.statut === 'fait';
    this.dependances = tache.dependances.length > 0 ? tache.dependances : null;
    this.debut = semaine ? placement.debut : placement.date;
    this.numeroDebut = numeroDe(this.debut);
    this.rang = ((this.numeroDebut + (semaine ? 6 : 0)) * 2 + (semaine ? 1 : 0)) * 4 + rangPriorite(tache.priorite);
    this.ordre = tache.ordre ?? null;
    this.id = tache.id;
    // The id's first eight characters as two whole numbers, four characters each, ordered like
    // them (code order, a missing character before any other): ids are mostly told apart by
    // them. A character past 125 ends the numbers there and leaves the rest to the comparison
    // of the texts.
    let debutId = 0;
    let suiteId = 0;
    let coupe = false;
    for (let i = 0; i < 8; i++) {
      let code = 0;
      if (!coupe && i < this.id.length) {
        code = Math.min(this.id.charCodeAt(i) + 1, 127);
        coupe = code === 127;
      }
      if (i < 4) debutId = debutId * 128 + code;
      else suiteId = suiteId * 128 + code;
    }
    this.debutId = debutId;
    this.suiteId = suiteId;
    // Open tasks only: dependencies not laid yet, and the tasks that wait for this one.
    this.attente = 0;
    this.suivantes = null;
    // Once laid: day numbers of the computed `debut` and `fin`, where its parts lie in the
    // computation's tables and how many, its departure day, what the walk found; the computed
    // placement itself is written on its first reading.
    this.premier = 0;
    this.dernier = 0;
    this.premierePart = 0;
    this.nbParts = 0;
    this.depart = null;
    this.sansDuree = false;
    this.horsHorizon = false;
    this.attendDe = null;
    this.posee = false;
    this.resultat = null;
  }
}

function comparer(a, b) {
  if (a.rang !== b.rang) return a.rang - b.rang;
  // A task without a manual order comes after every task with one.
  if (a.ordre !== b.ordre) {
    if (a.ordre === null) return 1;
    if (b.ordre === null) return -1;
    return a.ordre - b.ordre;
  }
  if (a.debutId !== b.debutId) return a.debutId - b.debutId;
  if (a.suiteId !== b.suiteId) return a.suiteId - b.suiteId;
  if (a.id !== b.id) return a.id < b.id ? -1 : 1;
  return 0;
}

// Sorts by the order key: counted by their packed part, whose values lie within a few years
// of days (a far wider spread is left to the engine's sort), then each run of tasks that share
// it ordered by manual order and id, in place when it is short.
function ordonner(liste) {
  const n = liste.length;
  if (n < 2) return liste;
  let min = Infinity;
  let max = -Infinity;
  for (const calculee of liste) {
    if (calculee.rang < min) min = calculee.rang;
    if (calculee.rang > max) max = calculee.rang;
  }
  if (max - min > 8 * n + 8192) return [...liste].sort(comparer);
  const places = new Int32Array(max - min + 2);
  for (const calculee of liste) places[calculee.rang - min + 1] += 1;
  for (let k = 1; k < places.length; k++) places[k] += places[k - 1];
  const triee = new Array(n);
  for (const calculee of liste) triee[places[calculee.rang - min]++] = calculee;
  for (let debut = 0; debut < n;) {
    let fin = debut + 1;
    while (fin < n && triee[fin].rang === triee[debut].rang) fin += 1;
    if (fin - debut > 48) {
      const serie = triee.slice(debut, fin).sort(comparer);
      for (let k = 0; k < serie.length; k++) triee[debut + k] = serie[k];
      debut = fin;
      continue;
    }
    for (let i = debut + 1; i < fin; i++) {
      const calculee = triee[i];
      let j = i;
      while (j > debut && comparer(triee[j - 1], calculee) > 0) {
        triee[j] = triee[j - 1];
        j -= 1;
      }
      triee[j] = calculee;
    }
    debut = fin;
  }
  return triee;
}

// Binary heap on the order key: taking its minimum is taking the head of the sorted ready list.
class FileOrdonnee {
  constructor() {
    this.tas = [];
  }

  get taille() {
    return this.tas.length;
  }

  ajouter(cle) {
    const tas = this.tas;
    let i = tas.push(cle) - 1;
    while (i > 0) {
      const parent = (i - 1) >> 1;
      if (comparer(cle, tas[parent]) >= 0) break;
      tas[i] = tas[parent];
      i = parent;
    }
    tas[i] = cle;
  }

  retirer() {
    const tas = this.tas;
    const premier = tas[0];
    const dernier = tas.pop();
    const n = tas.length;
    if (n > 0) {
      let i = 0;
      for (;;) {
        const g = 2 * i + 1;
        if (g >= n) break;
        const d = g + 1;
        const min = d < n && comparer(tas[d], tas[g]) < 0 ? d : g;
        if (comparer(tas[min], dernier) >= 0) break;
        tas[i] = tas[min];
        i = min;
      }
      tas[i] = dernier;
    }
    return premier;
  }
}

// A block of days of one person: the free hours of each day, from its capacity down; the hours
// laid there, summed in laying order; and for a day known to be full, how far the next day that
// may have room lies (0 when the day may have room).
const LIBRES = 0;
const POSEES = TAILLE_BLOC;
const SAUTS = 2 * TAILLE_BLOC;

// One person's time during one computation. The capacity of a day follows the calendar's rules
// in the calendar's order (removed date, added day, calendar holiday, rest day, first absence of
// the list), with the person's settings merged once and the exceptions and absences of each block
// of days painted once, instead of searching the lists at every day. Free hours are kept in
// blocks of days, and the days already known to be full point to a later one, so that the tasks
// laid after them jump over them.
class Agenda {
  constructor(planning, personne) {
    const reglages = reglagesEffectifs(planning, personne);
    this.id = personne.id;
    // The person's tasks in laying order, once one is laid.
    this.posees = null;
    this.heures = reglages.heures_par_jour;
    this.reglages = reglages;
    this.travailles = Array.from({ length: 8 }, (_, j) => reglages.jours_travailles.includes(j));
    this.absences = personne.absences;
    this.blocs = new Map();
    this.cleCourante = NaN;
    this.blocCourant = undefined;
  }

  // The block, if it was made.
  existant(cle) {
    if (cle !== this.cleCourante) {
      const bloc = this.blocs.get(cle);
      if (bloc === undefined) return undefined;
      this.cleCourante = cle;
      this.blocCourant = bloc;
    }
    return this.blocCourant;
  }

  bloc(cle) {
    return this.existant(cle) ?? this.creer(cle);
  }

  // Each day starts with its capacity; a day without any is full from the start.
  creer(cle) {
    const premier = cle * TAILLE_BLOC;
    const jours = this.peindre(cle);
    const bloc = new Float64Array(3 * TAILLE_BLOC);
    for (let k = 0; k < TAILLE_BLOC; k++) {
      const jour = jours[k];
      // 1970-01-01 was a Thursday (4).
      let capacite = this.heures;
      if (jour === FERIE || !this.travailles[(((premier + k + 3) % 7) + 7) % 7 + 1] || jour === ABSENT) capacite = 0;
      else if (jour === DEMI_JOURNEE) capacite = this.heures / 2;
      bloc[LIBRES + k] = capacite;
      if (capacite <= TOLERANCE) bloc[SAUTS + k] = 1;
    }
    this.blocs.set(cle, bloc);
    this.cleCourante = cle;
    this.blocCourant = bloc;
    return bloc;
  }

  // What each day of the block is, each rule painted over the ones it overrides: holidays,
  // then removed dates over them; absences kept apart, the first of the list painted last.
  peindre(cle) {
    const premier = cle * TAILLE_BLOC;
    const dernier = premier + TAILLE_BLOC - 1;
    const debutBloc = texteDe(premier);
    const finBloc = texteDe(dernier);
    const feries = new Uint8Array(TAILLE_BLOC);
    const peindreJour = (date, valeur) => {
      if (date >= debutBloc && date <= finBloc) feries[numeroDe(date) - premier] = valeur;
    };
    for (let annee = +debutBloc.slice(0, 4); annee <= +finBloc.slice(0, 4); annee++) {
      for (const date of feriesAnnee(this.reglages.feries, annee).keys()) peindreJour(date, FERIE);
    }
    for (const ajoute of this.reglages.feries_ajoutes) peindreJour(ajoute.date, FERIE);
    for (const date of this.reglages.feries_retires) peindreJour(date, OUVRE);
    const absences = new Uint8Array(TAILLE_BLOC);
    for (let k = this.absences.length - 1; k >= 0; k--) {
      const a = this.absences[k];
      if (a.fin < debutBloc || a.debut > finBloc) continue;
      const de = Math.max(numeroDe(a.debut), premier) - premier;
      const jusqua = Math.min(numeroDe(a.fin), dernier) - premier;
      absences.fill(a.demi_journee === null ? ABSENT : DEMI_JOURNEE, de, jusqua + 1);
    }
    // A holiday hides the absence that covers it; elsewhere the absence shows.
    for (let k = 0; k < TAILLE_BLOC; k++) if (feries[k] !== FERIE) feries[k] = absences[k];
    return feries;
  }

  // First day from `numero` on that is not known to be full; the days jumped over then point
  // straight at it.
  prochain(numero) {
    let n = numero;
    let sauts = 0;
    for (;;) {
      const cle = Math.floor(n / TAILLE_BLOC);
      const bloc = this.existant(cle);
      if (bloc === undefined) break;
      const saut = bloc[SAUTS + n - cle * TAILLE_BLOC];
      if (saut === 0) break;
      n += saut;
      sauts += 1;
    }
    if (sauts > 1) {
      for (let m = numero; m !== n;) {
        const cle = Math.floor(m / TAILLE_BLOC);
        const bloc = this.existant(cle);
        const place = SAUTS + m - cle * TAILLE_BLOC;
        const suivant = m + bloc[place];
        bloc[place] = n - m;
        m = suivant;
      }
    }
    return n;
  }

  heuresPosees(numero) {
    const cle = Math.floor(numero / TAILLE_BLOC);
    const bloc = this.existant(cle);
    return bloc === undefined ? 0 : bloc[POSEES + numero - cle * TAILLE_BLOC];
  }
}

export function calculer(planning, jour) {
  const personnes = new Map(planning.personnes.map((p) => [p.id, p]));
  const agendas = new Map();
  // Every computed task in laying order: the order of `taches`.
  const posees = [];
  // Agendas in the order their first task was laid: the order of `parJour`.
  const servis = [];

  // The computed tasks, in planning order, and the ids that open tasks depend on.
  const calculees = [];
  const faites = [];
  const nonFaites = [];
  let liees = null;
  for (const tache of planning.taches) {
    if (!tache.personne || !tache.placement) continue;
    let agenda = agendas.get(tache.personne);
    if (agenda === undefined) {
      const personne = personnes.get(tache.personne);
      if (personne === undefined) continue;
      agenda = new Agenda(planning, personne);
      agendas.set(tache.personne, agenda);
    }
    const calculee = new Calculee(tache, agenda);
    calculees.push(calculee);
    if (calculee.faite) faites.push(calculee);
    else {
      nonFaites.push(calculee);
      if (calculee.dependances !== null) {
        liees ??= new Set();
        for (const id of calculee.dependances) liees.add(id);
      }
    }
  }
  // Only the tasks something waits for need finding by id.
  const parId = new Map();
  if (liees !== null) for (const calculee of calculees) if (liees.has(calculee.id)) parId.set(calculee.id, calculee);

  // The parts of every task, in laying order: day numbers and hours.
  const joursParts = [];
  const heuresParts = [];
  // The computed placement, written once from the tables.
  const fin = (calculee) => (calculee.nbParts > 0 ? texteDe(calculee.dernier) : calculee.depart);
  function resultatDe(calculee) {
    if (calculee.resultat === null) {
      const parts = [];
      for (let i = calculee.premierePart; i < calculee.premierePart + calculee.nbParts; i++) {
        parts.push({ date: texteDe(joursParts[i]), heures: heuresParts[i] });
      }
      calculee.resultat = {
        debut: parts.length > 0 ? parts[0].date : calculee.depart,
        fin: parts.length > 0 ? parts[parts.length - 1].date : calculee.depart,
        parts,
        sansDuree: calculee.sansDuree,
        horsHorizon: calculee.horsHorizon,
        attendDe: calculee.attendDe,
      };
    }
    return calculee.resultat;
  }

  // Lays the task's hours day by day from day number `premier` (date text `depart`), never after
  // day number `limite`.
  function poser(calculee, depart, premier, limite, attendDe) {
    const agenda = calculee.agenda;
    const finHorizon = premier + HORIZON_JOURS;
    // Past `bout` the walk ends; the horizon flags it only when it comes before the last allowed day.
    const bout = Math.min(limite, finHorizon);
    const duree = calculee.duree;
    let reste = duree ?? 0;
    let horsHorizon = false;
    let bloc = null;
    let cleBloc = NaN;
    let numero = premier;
    calculee.premier = premier;
    calculee.dernier = premier;
    calculee.premierePart = joursParts.length;
    while (reste > TOLERANCE) {
      numero = agenda.prochain(numero);
      if (numero > bout) {
        horsHorizon = limite > finHorizon;
        break;
      }
      const cle = Math.floor(numero / TAILLE_BLOC);
      if (cle !== cleBloc) {
        bloc = agenda.bloc(cle);
        cleBloc = cle;
      }
      const place = numero - cle * TAILLE_BLOC;
      let libre = bloc[LIBRES + place];
      if (libre > TOLERANCE) {
        const pose = Math.min(libre, reste);
        libre -= pose;
        reste -= pose;
        const heures = auCentieme(pose);
        bloc[POSEES + place] += heures;
        joursParts.push(numero);
        heuresParts.push(heures);
        if (calculee.nbParts === 0) calculee.premier = numero;
        calculee.nbParts += 1;
        calculee.dernier = numero;
      }
      bloc[LIBRES + place] = libre;
      if (libre <= TOLERANCE) bloc[SAUTS + place] = 1;
      numero += 1;
    }
    calculee.depart = depart;
    calculee.sansDuree = duree === null || duree === undefined;
    calculee.horsHorizon = horsHorizon;
    calculee.attendDe = attendDe;
    calculee.posee = true;
    posees.push(calculee);
    if (agenda.posees === null) {
      agenda.posees = [calculee];
      servis.push(agenda);
    } else {
      agenda.posees.push(calculee);
    }
  }

  // Done tasks hold their time from their placement up to today, never after.
  const aujourdhui = numeroDe(jour);
  for (const calculee of ordonner(faites)) poser(calculee, calculee.debut, calculee.numeroDebut, aujourdhui, null);

  // Open tasks in dependency order; among the ready ones, the order key decides. Those ready
  // from the start are sorted once; the heap holds only the ones a dependency set free, and the
  // next task is the smaller of the two heads.
  const prets = [];
  for (const calculee of nonFaites) {
    let compte = 0;
    for (const id of calculee.dependances ?? AUCUNE) {
      const dep = parId.get(id);
      if (dep === undefined || dep.faite) continue;
      compte += 1;
      if (dep.suivantes === null) dep.suivantes = [calculee];
      else dep.suivantes.push(calculee);
    }
    if (compte === 0) prets.push(calculee);
    else calculee.attente = compte;
  }
  const ordonnes = ordonner(prets);
  const liberees = new FileOrdonnee();
  let suivant = 0;
  let nbPosees = 0;
  while (suivant < ordonnes.length || liberees.taille > 0) {
    const calculee = liberees.taille === 0 || (suivant < ordonnes.length && comparer(ordonnes[suivant], liberees.tas[0]) < 0)
      ? ordonnes[suivant++] : liberees.retirer();
    const tard = calculee.debut > jour;
    let depart = tard ? calculee.debut : jour;
    let premier = tard ? calculee.numeroDebut : aujourdhui;
    let attendDe = null;
    for (const id of calculee.dependances ?? AUCUNE) {
      const dep = parId.get(id);
      if (dep === undefined || dep.faite) continue;
      const finDep = dep.posee ? fin(dep) : undefined;
      if (finDep !== undefined && finDep > depart) {
        depart = finDep;
        premier = NaN;
        attendDe = id;
      }
    }
    poser(calculee, depart, attendDe === null ? premier : numeroDe(depart), Infinity, attendDe);
    nbPosees += 1;
    if (calculee.suivantes !== null) {
      for (const suivante of calculee.suivantes) {
        suivante.attente -= 1;
        if (suivante.attente === 0) liberees.ajouter(suivante);
      }
    }
  }

  // Only a loop in the links can leave tasks behind; they are laid without waiting.
  if (nbPosees < nonFaites.length) {
    for (const calculee of nonFaites) {
      if (calculee.posee) continue;
      const tard = calculee.debut > jour;
      poser(calculee, tard ? calculee.debut : jour, tard ? calculee.numeroDebut : aujourdhui, Infinity, null);
    }
  }

  // A task without hours still has its entry, on its starting day.
  function joursDe(agenda) {
    const jours = new Map();
    for (const calculee of agenda.posees) {
      const id = calculee.tache.id;
      const { debut, parts } = resultatDe(calculee);
      const ajouter = (date, entree) => {
        const entrees = jours.get(date);
        if (entrees === undefined) jours.set(date, [entree]);
        else entrees.push(entree);
      };
      if (parts.length === 0) ajouter(debut, { id, heures: 0, rang: 1, nb: 1 });
      for (let k = 0; k < parts.length; k++) ajouter(parts[k].date, { id, heures: parts[k].heures, rang: k + 1, nb: parts.length });
    }
    return jours;
  }

  let parJour = null;
  // Hours by person and day, summed while laying in the order the entries of `parJour` have.
  function heuresJour(personneId, date) {
    const agenda = agendas.get(personneId);
    const numero = numeroDe(date);
    if (agenda === undefined || texteDe(numero) !== date) return 0;
    // Each entry is a whole number of hundredths: this only removes the float noise of the sum.
    return auCentieme(agenda.heuresPosees(numero));
  }

  // The map by id is made on its first reading. Until then, the tasks handed out by
  // `tachesEntre` (those a rendering shows) are found without it.
  let taches = null;
  const tachesParId = () => {
    if (taches === null) {
      taches = new Map();
      for (const calculee of posees) taches.set(calculee.id, resultatDe(calculee));
    }
    return taches;
  };
  const donnees = new Map();

  return {
    get taches() { return tachesParId(); },
    // The computed placement of the task with that id, as `taches` gives it.
    placement(id) {
      if (taches === null) {
        const calculee = donnees.get(id);
        if (calculee !== undefined) return resultatDe(calculee);
      }
      return tachesParId().get(id);
    },
    // The computed tasks that have a day, or their marker, from `debut` to `fin`, in planning order.
    tachesEntre(debut, fin) {
      const de = numeroDe(debut);
      const a = numeroDe(fin);
      const liste = [];
      for (const calculee of calculees) {
        if (calculee.premier <= a && calculee.dernier >= de) {
          liste.push(calculee.tache);
          donnees.set(calculee.id, calculee);
        }
      }
      return liste;
    },
    // Calls `f(task, horsHorizon, fin)` for each computed task that is not done, in planning order.
    pourChaqueOuverte(f) {
      for (const calculee of calculees) if (!calculee.faite) f(calculee.tache, calculee.horsHorizon, fin(calculee));
    },
    get parJour() {
      if (parJour === null) parJour = new Map(servis.map((agenda) => [agenda.id, joursDe(agenda)]));
      return parJour;
    },
    heuresJour,
  };
}
