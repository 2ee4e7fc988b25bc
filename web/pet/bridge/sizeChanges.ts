/** How a size change asked for ended: carried out, or replaced by a later one before it began. */
export type SizeChangeOutcome = 'changed' | 'replaced';

interface Waiting {
  width: number;
  settle: (outcome: SizeChangeOutcome) => void;
  fail: (error: unknown) => void;
}

/**
 * Window size changes, one at a time: a change asked for while another is under way waits, and a later one
 * replaces it (only the last size matters), so a flood of size commands costs about two changes, not one each.
 */
export class SizeChanges {
  private running = false;
  private waiting: Waiting | null = null;

  constructor(private readonly change: (width: number) => Promise<void>) {}

  /** Settles once the change is carried out (or fails with its error), or at once when a later one replaces it. */
  request(width: number): Promise<SizeChangeOutcome> {
    return new Promise((settle, fail) => {
      this.waiting?.settle('replaced');
      this.waiting = { width, settle, fail };
      void this.next();
    });
  }

  private async next(): Promise<void> {
    if (this.running || !this.waiting) return;
    const { width, settle, fail } = this.waiting;
    this.waiting = null;
    this.running = true;
    try {
      await this.change(width);
      settle('changed');
    } catch (error) {
      fail(error);
    } finally {
      this.running = false;
      void this.next();
    }
  }
}
