/** A page without a DOM, for the head look's tests: the lab's follow controls, the window and the document. */

type Listener = (event: Event) => void;

class Listeners {
  private readonly byType = new Map<string, Listener[]>();

  addEventListener(type: string, listener: Listener): void {
    const list = this.byType.get(type) ?? [];
    list.push(listener);
    this.byType.set(type, list);
  }

  /** Dispatches a plain event record to the listeners of `type`. */
  fire(type: string, fields: Record<string, unknown> = {}): void {
    for (const listener of this.byType.get(type) ?? []) listener({ type, ...fields } as unknown as Event);
  }
}

export class FakeElement extends Listeners {
  checked = false;
  hidden = false;
  textContent = '';
  readonly style = { transform: '' };

  constructor(readonly id: string) {
    super();
  }

  /** The user ticks or clears the check box. */
  toggle(checked: boolean): void {
    this.checked = checked;
    this.fire('change');
  }
}

export const FOLLOW_CONTROL_IDS = ['camera-toggle', 'mouse-toggle', 'camera-mirror', 'camera-status', 'camera-preview', 'camera-video'];

export function fakePage(options: { ids?: string[]; width?: number; height?: number } = {}) {
  const elements = new Map((options.ids ?? FOLLOW_CONTROL_IDS).map((id) => [id, new FakeElement(id)]));
  const document = Object.assign(new Listeners(), {
    getElementById: (id: string) => (elements.get(id) ?? null) as unknown as HTMLElement | null,
  });
  const window = Object.assign(new Listeners(), { innerWidth: options.width ?? 1280, innerHeight: options.height ?? 800 });
  return { document, window, element: (id: string) => elements.get(id) };
}
