// The test page of the drawing: the application's own page skeleton (interface/index.html)
// with the controller's script replaced by the test page script, both served from memory.
import { readFileSync } from 'node:fs';
import { RACINE_INTERFACE } from '../outils.js';

export const ADRESSE_PAGE = '/essai-rendu.html';

export function pagesRendu() {
  const squelette = readFileSync(new URL('index.html', `file://${RACINE_INTERFACE}`), 'utf8');
  const sansScript = squelette.replace(/<script\b[^>]*><\/script>\s*/gu, '');
  const page = sansScript.replace('</head>', '  <script type="module" src="/essai-rendu.js"></script>\n</head>');
  return {
    [ADRESSE_PAGE]: page,
    '/essai-rendu.js': readFileSync(new URL('./rendu.js', import.meta.url)),
  };
}

// Opens the page and waits for its script.
export async function ouvrirPageRendu(page, adresse) {
  await page.goto(`${adresse}${ADRESSE_PAGE}`);
  await page.waitForSelector('html[data-pret="oui"]');
  await page.evaluate(() => document.fonts.ready);
}
