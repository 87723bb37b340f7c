import { useCallback, useMemo, useReducer, useRef, useState } from 'react';
import { designElementsOf } from '../../../../invoice/DesignLayer';
import { newElementId } from '../../../../invoice/design';
import type { DesignElement } from '../../../../invoice/types';
import { useStore } from '../../../../lib/store';
import { settingsStore } from '../../../../shell/settingsStore';
import { duplicateElement, newElement, nudge, patchElement, removeElement, reorder, type AddKind, type Order } from './elements';
import { emptyHistory, record, redo as redoStep, undo as undoStep, type History } from './history';
import { canvasKeyAction, isTypingTarget } from './keys';

const storedElements = () => designElementsOf(settingsStore.get().printSettings.designElements);

/**
 * The design layer being edited: the chosen element, the undo and redo steps, the snap and grid
 * switches, and every change to the list. Finished changes go to the print settings at once and
 * leave an undo step; the steps of a drag are only drawn.
 */
export function useDesignEditor() {
  const { printSettings } = useStore(settingsStore);
  const stored = useMemo(() => designElementsOf(printSettings.designElements), [printSettings.designElements]);
  const [draft, setDraft] = useState<DesignElement[] | null>(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [snap, setSnap] = useState(true);
  const [grid, setGrid] = useState(false);
  const history = useRef<History<DesignElement[]>>(emptyHistory());
  const [, redraw] = useReducer((n: number) => n + 1, 0);

  const elements = draft ?? stored;
  const selected = elements.find((el) => el.id === selectedId) ?? null;

  /** A finished change: the list before it becomes an undo step (one per typing session). */
  const commit = useCallback((next: DesignElement[], session: string | null = null) => {
    history.current = record(history.current, storedElements(), session);
    setDraft(null);
    settingsStore.updatePrintSettings({ designElements: next });
    redraw();
  }, []);

  const step = useCallback((which: 'undo' | 'redo') => {
    const r = (which === 'undo' ? undoStep : redoStep)(history.current, storedElements());
    if (!r) return;
    history.current = r.history;
    setDraft(null);
    settingsStore.updatePrintSettings({ designElements: r.value });
    setSelectedId((id) => (id && r.value.some((el) => el.id === id) ? id : null));
    redraw();
  }, []);

  const current = storedElements;
  const actions = useMemo(
    () => ({
      select: setSelectedId,
      add(kind: AddKind) {
        const list = current();
        const el = newElement(kind, list.length, settingsStore.get().printSettings.accentColor);
        commit([...list, el]);
        setSelectedId(el.id);
      },
      /** A change to one element; `session` joins the changes of one typing session into one step. */
      patch(id: string, patch: Partial<DesignElement>, session: string | null = null) {
        commit(patchElement(current(), id, patch), session);
      },
      remove(id: string) {
        commit(removeElement(current(), id));
        setSelectedId((s) => (s === id ? null : s));
      },
      duplicate(id: string) {
        const r = duplicateElement(current(), id, newElementId());
        if (!r) return;
        commit(r.list);
        setSelectedId(r.copy.id);
      },
      reorder(id: string, order: Order) {
        commit(reorder(current(), id, order));
      },
      /** The design layer's report of a drag: drawn while it lasts, stored once at the end. */
      layerChange(list: DesignElement[], final: boolean) {
        if (final) commit(list);
        else setDraft(list);
      },
      undo: () => step('undo'),
      redo: () => step('redo'),
      setSnap,
      setGrid,
    }),
    [commit, step, current],
  );

  /** The canvas keys; true when the key was the canvas's. Keys typed into a field are left alone. */
  const handleKey = (e: KeyboardEvent): boolean => {
    if (isTypingTarget(e.target)) return false;
    const action = canvasKeyAction(e, selected !== null);
    if (!action) return false;
    switch (action.kind) {
      case 'undo':
        step('undo');
        break;
      case 'redo':
        step('redo');
        break;
      case 'deselect':
        setSelectedId(null);
        break;
      case 'delete':
        actions.remove(selected!.id);
        break;
      case 'duplicate':
        actions.duplicate(selected!.id);
        break;
      case 'nudge':
        if (!selected!.locked) commit(nudge(current(), selected!.id, action.dx, action.dy));
        break;
    }
    return true;
  };

  return {
    elements,
    selected,
    selectedId: selected?.id ?? null,
    snap,
    grid,
    canUndo: history.current.past.length > 0,
    canRedo: history.current.future.length > 0,
    handleKey,
    ...actions,
  };
}

export type DesignEditor = ReturnType<typeof useDesignEditor>;
