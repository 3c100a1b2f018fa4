// Debian's chromium, headless with software WebGL, as the web build's tests and benchmark run
// it, and where on its page a point of the game's content lies.
import { chromium } from 'playwright-core';

export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--use-angle=swiftshader',
      '--enable-unsafe-swiftshader',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

// Content units to page pixels, by the letterbox's own rule: the whole 960 x 640 fits, centred.
export async function contentToPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / 960, box.height / 640);
  return {
    x: box.left + (box.width - 960 * scale) / 2 + x * scale,
    y: box.top + (box.height - 640 * scale) / 2 + y * scale,
  };
}
