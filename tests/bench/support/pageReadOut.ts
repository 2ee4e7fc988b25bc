/**
 * Read-outs of a page that an older revision may not have. A benchmark run side by side with such a revision
 * reports the figure as missing for it and goes on with the rest of the run.
 */
import type { PageSession } from '../../e2e/support/cdp';

/**
 * The number `expression` gives in the page, or NaN (a missing figure) when it throws there or gives anything
 * but a finite number: a read-out the build does not have.
 */
export async function numberReadOut(page: PageSession, expression: string): Promise<number> {
  const value = await page.evaluate<unknown>(`(() => { try { return (${expression}); } catch { return null; } })()`);
  return typeof value === 'number' && Number.isFinite(value) ? value : Number.NaN;
}

/**
 * Runs `statement` in the page when `present` (an expression) is true there; answers whether it ran. A hook
 * the build does not have is left out instead of stopping the run.
 */
export async function runIfPresent(page: PageSession, present: string, statement: string): Promise<boolean> {
  return page.evaluate<boolean>(`(() => { try { if (!(${present})) return false; } catch { return false; } ${statement}; return true; })()`);
}
