// The instant the page and window suites run at, so that no verdict depends on the day they run:
// Tuesday 10 March 2026 at 10:00 local time (a working day, no public holiday), or the date of
// OSTREL_DATE_ESSAI ("2027-01-02", or "2027-01-02T23:30" for a given time; the day alone means
// 10:00; "maintenant" leaves the real clock, for a process libfaketime cannot run, such as the
// window built with AddressSanitizer). Tests build their plannings from `JOUR_ESSAI`; a test
// about a particular "today" chooses its own instant. The page's clock is set by the suite that
// opens it: `horlogeDePage` in Chromium and Firefox, libfaketime (`environnementFaketime`) for
// the real window and WebKit.
import { existsSync } from 'node:fs';
import { aujourdhui } from '../interface/noyau/calendrier.js';

export const DATE_ESSAI_DEFAUT = '2026-03-10T10:00:00';

const FORME = /^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2}))?)?$/;
const deux = (n) => String(n).padStart(2, '0');

// "AAAA-MM-JJ" or "AAAA-MM-JJTHH:MM[:SS]", local time → Date; a clear error for anything else.
export function instantLocal(texte) {
  const m = FORME.exec(String(texte).trim());
  const [a, mo, j, h = 10, mi = 0, s = 0] = m ? m.slice(1).map((x) => (x === undefined ? undefined : Number(x))) : [];
  const instant = m ? new Date(a, mo - 1, j, h, mi, s) : null;
  if (!instant || instant.getFullYear() !== a || instant.getMonth() !== mo - 1 || instant.getDate() !== j || instant.getHours() !== h) {
    throw new Error(`OSTREL_DATE_ESSAI : « ${texte} » n'est pas une date AAAA-MM-JJ ou AAAA-MM-JJTHH:MM existante`);
  }
  return instant;
}

export const HORLOGE_REELLE = process.env.OSTREL_DATE_ESSAI === 'maintenant';
export const INSTANT_ESSAI = HORLOGE_REELLE ? new Date() : instantLocal(process.env.OSTREL_DATE_ESSAI || DATE_ESSAI_DEFAUT);
export const JOUR_ESSAI = aujourdhui(INSTANT_ESSAI);

// libfaketime's form of an instant: its clock starts there when the process starts, then runs.
const texteFaketime = (d) => `@${d.getFullYear()}-${deux(d.getMonth() + 1)}-${deux(d.getDate())} ${deux(d.getHours())}:${deux(d.getMinutes())}:${deux(d.getSeconds())}`;

const BIBLIOTHEQUES = [
  '/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1',
  '/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1',
  '/usr/lib/faketime/libfaketime.so.1',
];

// The variables that start a process, and every process it starts, at `instant`. Only the wall
// clock moves: the monotonic clock stays true, so timeouts and animations run at their speed.
export function environnementFaketime(instant = INSTANT_ESSAI) {
  const bibliotheque = BIBLIOTHEQUES.find((b) => existsSync(b));
  if (!bibliotheque) throw new Error('libfaketime introuvable (paquet Debian faketime : outils/installer.sh)');
  return { LD_PRELOAD: bibliotheque, FAKETIME: texteFaketime(instant), FAKETIME_DONT_FAKE_MONOTONIC: '1' };
}

// A script that, run before the page's own, makes `new Date()` and `Date.now()` start at
// `instant` and run on from there. Only the date moves: timers and performance.now() stay the
// browser's own, so a page's waits last what they say (Playwright's clock replaces the timers
// too, and may run one a little early; a test that steps time calls `page.clock` itself).
// Firefox hangs under libfaketime: it gets this script too.
export const horlogeDePage = (instant = INSTANT_ESSAI) => `(() => {
  const Vraie = Date;
  const mesure = performance.now.bind(performance);
  const depart = ${+instant} - mesure();
  const present = () => depart + mesure();
  globalThis.Date = class Date extends Vraie {
    constructor(...valeurs) { if (valeurs.length === 0) super(present()); else super(...valeurs); }
    static now() { return Math.floor(present()); }
  };
})();`;
