/**
 * A minimal Chrome DevTools protocol client for the host's pages: list the pages, open one WebSocket per
 * page and evaluate expressions in it (promises awaited, results returned by value).
 */
import WebSocket from 'ws';

import { noteIfSlow } from './failureTrail';

export interface PageTarget {
  id: string;
  title: string;
  url: string;
  webSocketDebuggerUrl: string;
}

export async function listPages(port: number): Promise<PageTarget[]> {
  // A program that hangs while ending keeps the port open without answering: the caller polls again instead.
  const response = await fetch(`http://127.0.0.1:${port}/json/list`, { signal: AbortSignal.timeout(10_000) });
  const targets = (await response.json()) as (PageTarget & { type: string })[];
  return targets.filter((t) => t.type === 'page');
}

/** The engine's browser itself as a target: for its own domains (SystemInfo), not a page's. */
export async function browserTarget(port: number): Promise<PageTarget> {
  const response = await fetch(`http://127.0.0.1:${port}/json/version`, { signal: AbortSignal.timeout(10_000) });
  const version = (await response.json()) as { Browser: string; webSocketDebuggerUrl: string };
  return { id: 'browser', title: version.Browser, url: 'browser', webSocketDebuggerUrl: version.webSocketDebuggerUrl };
}

/** Longer than any page or host call the tests make on purpose (the update check's own limit is 30 s). */
const ANSWER_LIMIT_MS = 90_000;

export class PageSession {
  private nextId = 1;
  private readonly pending = new Map<number, { resolve: (v: any) => void; reject: (e: Error) => void }>();
  private readonly listeners = new Map<string, Set<(params: any) => void>>();

  /** Asked, when a call gets no answer, for what else can be seen of the application then. */
  whenStuck?: () => Promise<string>;

  private constructor(private readonly socket: WebSocket, readonly target: PageTarget) {
    socket.on('message', (data) => {
      const message = JSON.parse(String(data));
      if (message.id !== undefined) {
        const waiter = this.pending.get(message.id);
        if (!waiter) return;
        this.pending.delete(message.id);
        if (message.error) waiter.reject(new Error(message.error.message));
        else waiter.resolve(message.result);
      } else if (message.method) {
        for (const listener of this.listeners.get(message.method) ?? []) listener(message.params);
      }
    });
    socket.on('close', () => {
      for (const waiter of this.pending.values()) waiter.reject(new Error('DevTools connection closed'));
      this.pending.clear();
    });
  }

  static async open(target: PageTarget): Promise<PageSession> {
    const socket = new WebSocket(target.webSocketDebuggerUrl.replace('localhost', '127.0.0.1'), { perMessageDeflate: false });
    await new Promise<void>((resolve, reject) => {
      socket.once('open', () => resolve());
      socket.once('error', reject);
    });
    return new PageSession(socket, target);
  }

  /**
   * One protocol call. A page whose renderer hangs, or a host command that is never answered, would otherwise
   * keep the caller (and every condition polled through it) waiting until the test's own limit, with no word
   * of what was stuck: after `answerLimitMs` the call fails with its method and expression instead.
   */
  send<T = any>(method: string, params: Record<string, unknown> = {}, answerLimitMs = ANSWER_LIMIT_MS): Promise<T> {
    return this.call(method, params, answerLimitMs, true);
  }

  /**
   * Whether the page still answers a trivial call within `limitMs`. Asks no stuck report of its own: the two
   * pages' reports check each other this way, and a report that asked for one would never end.
   */
  answers(limitMs: number): Promise<boolean> {
    return this.call('Runtime.evaluate', { expression: '1', returnByValue: true }, limitMs, false).then(
      () => true,
      () => false,
    );
  }

  private call<T>(method: string, params: Record<string, unknown>, answerLimitMs: number, reportWhenStuck: boolean): Promise<T> {
    const id = this.nextId++;
    const startedAt = Date.now();
    const what = typeof params.expression === 'string' ? `: ${params.expression.slice(0, 120)}` : '';
    return new Promise((resolve, reject) => {
      // A socket that closed (the program ended) drops what is sent on it without a word, and its close
      // handler has already failed the calls it knew of: this one would wait out its whole limit.
      if (this.socket.readyState !== WebSocket.OPEN) {
        reject(new Error(`DevTools connection closed before ${method}${what}`));
        return;
      }
      const timer = setTimeout(async () => {
        this.pending.delete(id);
        const seen = reportWhenStuck && this.whenStuck ? await this.whenStuck().catch((error) => `no report: ${error}`) : '';
        reject(new Error(`no answer from ${this.target.url} to ${method} within ${answerLimitMs / 1000} s (${seen})${what}`));
      }, answerLimitMs);
      const settled = () => {
        clearTimeout(timer);
        noteIfSlow(`${method}${what}`, startedAt);
      };
      this.pending.set(id, {
        resolve: (value) => (settled(), resolve(value)),
        reject: (error) => (settled(), reject(error)),
      });
      this.socket.send(JSON.stringify({ id, method, params }), (error) => {
        if (!error) return;
        const waiter = this.pending.get(id);
        this.pending.delete(id);
        waiter?.reject(new Error(`DevTools send failed: ${error.message}${what}`));
      });
    });
  }

  on(method: string, listener: (params: any) => void): () => void {
    let set = this.listeners.get(method);
    if (!set) this.listeners.set(method, (set = new Set()));
    set.add(listener);
    return () => set!.delete(listener);
  }

  /** Evaluates an expression in the page; throws the page's exception text. */
  async evaluate<T = unknown>(expression: string): Promise<T> {
    const result = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) {
      const details = result.exceptionDetails;
      throw new Error(details.exception?.description ?? details.exception?.value ?? details.text);
    }
    return result.result.value as T;
  }

  /** Runs a host command from this page; resolves {ok, value} or {ok:false, error} without throwing. */
  invoke(command: string, args: Record<string, unknown> = {}): Promise<{ ok: boolean; value?: any; error?: string }> {
    return this.evaluate(
      `window.mossleHost.invoke(${JSON.stringify(command)}, ${JSON.stringify(args)})` +
        `.then(value => ({ ok: true, value }), error => ({ ok: false, error: String(error && error.message || error) }))`,
    );
  }

  close(): void {
    this.socket.close();
  }
}
