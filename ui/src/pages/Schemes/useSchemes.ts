import enrollSql from '@sql/schemes/enroll.sql?raw';
import pageSql from '@sql/schemes/enrollments_page.sql?raw';
import summarySql from '@sql/schemes/enrollments_summary.sql?raw';
import insertTemplateSql from '@sql/schemes/insert_template.sql?raw';
import templatesSql from '@sql/schemes/templates.sql?raw';
import { useCallback, useEffect, useRef, useState } from 'react';
import { invoke } from '../../host';
import { dbExecute, dbQuery } from '../../lib/db';
import { toNumber } from '../../lib/format';
import { sessionStore } from '../../shell/sessionStore';
import { PAGE_SIZE, toEnrollment, toSummary, toTemplate, type Enrollment, type PaymentMode, type SchemeTemplate, type Summary, type TemplateDraft } from './schemes';

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
const token = () => sessionStore.get().token ?? '';

/** What `secure_scheme_instalment` answers. */
export interface InstalmentAnswer {
  enrollmentId: string;
  month: number;
  amount: number;
  date: string;
  status: string;
}

/** What `secure_redeem_scheme` answers. */
export interface RedeemAnswer {
  enrollmentId: string;
  customerId: string;
  customerName: string;
  scheme: string;
  paid: number;
  bonus: number;
  credited: number;
  benefit: string;
}

export interface SchemeData {
  templates: SchemeTemplate[];
  /** The page of cards the search found. */
  enrollments: Enrollment[];
  summary: Summary | null;
  isLoading: boolean;
  error: string | null;
  reload: () => Promise<void>;
  createTemplate: (d: TemplateDraft) => Promise<void>;
  enrollCustomer: (customerId: string, schemeId: string, startDate: string) => Promise<void>;
  payInstallment: (e: Enrollment, month: number, mode: PaymentMode, notes: string) => Promise<InstalmentAnswer>;
  redeemToAdvance: (e: Enrollment) => Promise<RedeemAnswer>;
}

/**
 * The screen's data: the scheme types, the figures over the enrolments the search finds and one
 * page of their cards. Writes reload what they change; a failure is recorded and passed on.
 */
export function useSchemes(search: string, page: number): SchemeData {
  const [templates, setTemplates] = useState<SchemeTemplate[]>([]);
  const [enrollments, setEnrollments] = useState<Enrollment[]>([]);
  const [summary, setSummary] = useState<Summary | null>(null);
  const [isLoading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  // Only the answer to the latest search and page is shown.
  const asked = useRef(0);

  const fetchTemplates = useCallback(async () => {
    const rows = await dbQuery(templatesSql);
    setTemplates(rows.map(toTemplate));
  }, []);

  const fetchEnrollments = useCallback(async () => {
    const n = ++asked.current;
    const [sum, rows] = await Promise.all([dbQuery(summarySql, [search]), dbQuery(pageSql, [search, PAGE_SIZE, page * PAGE_SIZE])]);
    if (n !== asked.current) return;
    setSummary(toSummary(sum[0]));
    setEnrollments(rows.map(toEnrollment));
  }, [search, page]);

  const reload = useCallback(async () => {
    setLoading(true);
    try {
      await Promise.all([fetchTemplates(), fetchEnrollments()]);
      setError(null);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setLoading(false);
    }
  }, [fetchTemplates, fetchEnrollments]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const record = <T,>(work: () => Promise<T>) => async (): Promise<T> => {
    try {
      return await work();
    } catch (e) {
      setError(errorText(e));
      throw e;
    }
  };

  const createTemplate = (d: TemplateDraft) =>
    record(async () => {
      await dbExecute(insertTemplateSql, [`sch_${Date.now()}`, d.name.trim(), Number(d.months), toNumber(d.monthly), d.benefit, '1']);
      setError(null);
      await fetchTemplates();
    })();

  const enrollCustomer = (customerId: string, schemeId: string, startDate: string) =>
    record(async () => {
      await dbExecute(enrollSql, [`s_en_${Date.now()}`, schemeId, customerId, startDate]);
      setError(null);
      await fetchEnrollments();
    })();

  // Collections and redemptions go through the guarded commands; a failure there is the
  // dialog's to show, and the list is read again either way (another window may have acted).
  const payInstallment = async (e: Enrollment, month: number, mode: PaymentMode, notes: string) => {
    try {
      return await invoke<InstalmentAnswer>('secure_scheme_instalment', { token: token(), enrollmentId: e.id, month, paymentMode: mode, notes });
    } finally {
      void fetchEnrollments().catch((err: unknown) => setError(errorText(err)));
    }
  };

  const redeemToAdvance = async (e: Enrollment) => {
    try {
      return await invoke<RedeemAnswer>('secure_redeem_scheme', { token: token(), enrollmentId: e.id });
    } finally {
      void fetchEnrollments().catch((err: unknown) => setError(errorText(err)));
    }
  };

  return { templates, enrollments, summary, isLoading, error, reload, createTemplate, enrollCustomer, payInstallment, redeemToAdvance };
}
