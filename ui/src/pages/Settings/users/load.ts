/** A list being read: still loading, failed with the back end's text, or there. */
export type Load<T> = { state: 'loading' } | { state: 'failed'; error: string } | { state: 'ready'; value: T };
