-- needs: billing.create
-- A new draft, never anything else: the status is always 'draft' and the number is the draft's own
-- ("DRAFT-" and the first 8 characters of its id, at least 8 long, in upper case), so a draft can
-- neither pass for a final bill nor take an invoice number. A row that does not fit inserts nothing.
INSERT INTO bills (id, bill_number, bill_type, customer_id, date, items,subtotal, discount_amount, cgst, sgst, igst, total,payments, old_gold_exchange, balance_due, notes, billed_by_user_id,status, created_at, updated_at )
SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, 'draft', ?18, ?19
WHERE length(?1) >= 8 AND ?2 = 'DRAFT-' || upper(substr(?1, 1, 8))
