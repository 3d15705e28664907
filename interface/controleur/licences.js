// The legal notices: the components and fonts the application carries, with their licences.
// Their module is long: it is read on first opening only.
import { etat, rendre } from './etat.js';
import { enCommandes } from './commandes.js';

let notices = null;
let lectureNotices = null;

// The notices once read, 'indisponible' when they could not be, null before.
export const noticesLues = () => notices;

function ouvrirLicences() {
  etat.licences = 'composants';
  lectureNotices ??= import('../licences/notices.js').then(
    (m) => { notices = m.NOTICES; }, () => { notices = 'indisponible'; }).finally(rendre);
  rendre();
  document.querySelector('.licences .fermer')?.focus();
}

export const quitterLicences = () => { etat.licences = null; };

export const COMMANDES = enCommandes({
  licences: ouvrirLicences,
  'fermer-licences': () => { quitterLicences(); rendre(); },
});
