// What the engine tests read in an exported page, the same script for every engine: the
// titles of the post-its on the planning, signs that the page's own script and sheet were
// allowed, and the policy reports and script errors recorded since `ecouter` ran.
export const ECOUTER = `
  window.__releve = { violations: [], erreurs: [] };
  document.addEventListener('securitypolicyviolation', (e) => window.__releve.violations.push(e.violatedDirective + ' ' + e.blockedURI));
  window.addEventListener('error', (e) => window.__releve.erreurs.push(String(e.message)));
`;

export const RELEVER = `
  const titres = [...document.querySelectorAll('#plateau .postit .postit-titre')].map((e) => e.textContent).sort();
  return {
    pret: document.body.classList.contains('lecture-seule'),
    titres,
    vue: document.querySelector('[data-action="vue"].actif')?.dataset.valeur ?? null,
    periode: document.getElementById('periode')?.textContent ?? null,
    police: getComputedStyle(document.body).fontFamily,
    barre: getComputedStyle(document.querySelector('.barre') ?? document.body).display,
    scripts: document.scripts.length,
    images: document.querySelectorAll('img').length,
    erreur: document.querySelector('.erreur-export')?.textContent ?? null,
    violations: window.__releve?.violations ?? null,
    erreurs: window.__releve?.erreurs ?? null,
  };
`;

// Every view drawn again, then back to the Team view: any style or script the page were to
// add against its policy would be reported on the way.
export const PARCOURIR = `
  for (const vue of ['projet', 'personne', 'kanban', 'equipe']) document.querySelector('[data-action="vue"][data-valeur="' + vue + '"]').click();
  document.getElementById('bouton-tableau').click();
  document.getElementById('bouton-tableau').click();
  document.getElementById('suivant').click();
  document.getElementById('precedent').click();
  document.getElementById('recherche').value = 'a';
  document.getElementById('recherche').dispatchEvent(new Event('input'));
  document.getElementById('recherche').value = '';
  document.getElementById('recherche').dispatchEvent(new Event('input'));
  const postit = document.querySelector('#plateau .postit');
  postit?.click();
  postit?.click();
`;

// The core's own meetings order, computed by the engine: the module is imported from the
// served interface folder and sorts the planning given as the script's argument.
export const ORDRE_DES_REUNIONS = `
  return import('/noyau/reunions.js').then(({ reunionsRecentes }) => reunionsRecentes(arguments[0]).map((r) => r.nom));
`;

// The page's today, as its calendar reads it (local time).
export const JOUR_PAGE = `
  const d = new Date();
  return [d.getFullYear(), String(d.getMonth() + 1).padStart(2, '0'), String(d.getDate()).padStart(2, '0')].join('-');
`;
